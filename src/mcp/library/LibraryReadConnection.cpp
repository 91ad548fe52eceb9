#include "mcp/library/LibraryReadConnection.h"

#include "mcp/server/McpErrors.h"
#include "platform/files/FileIdentity.h"

namespace corvane::mcp
{
LibraryReadConnection& LibraryReadConnection::shared()
{
    static LibraryReadConnection connection;
    return connection;
}

bool LibraryReadConnection::Stamp::sameFile (const Stamp& other) const
{
    return path == other.path && inode != 0 && device == other.device && inode == other.inode
        && walBytes == other.walBytes;
}

LibraryReadConnection::Stamp LibraryReadConnection::fileStampOf (const juce::String& path)
{
    Stamp s;
    s.path = path;
    if (const auto identity = corvane::platform::fileIdentityOf (juce::File (path)))
    {
        s.device = identity->device;
        s.inode = identity->inode;
    }
    s.walBytes = juce::File (path + "-wal").getSize();
    return s;
}

CorvaneDatabase& LibraryReadConnection::acquire (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (db != nullptr)
    {
        // The file and its WAL first: a replaced file must not be read
        // through the old connection, even for its content sequence.
        const auto now = fileStampOf (path);
        if (now.sameFile (stamp) && db->getLibraryContentSeq() == stamp.contentSequence)
            return *db;
    }

    close();
    ++opens;
    auto opened = std::make_unique<CorvaneDatabase>();
    // The WAL's size before the open: a commit between the two then shows as
    // a change at the next call, never as none.
    auto next = fileStampOf (path);
    if (! opened->openReadOnly (path, checkedSchema))
    {
        const auto reason = opened->getLastError();
        throw ToolError ("cannot open library database (read-only): " + (reason.isNotEmpty() ? reason : path));
    }
    const auto& identity = opened->getFileIdentity();
    next.device = identity.valid ? identity.volumeSerial : 0;
    next.inode = identity.valid ? identity.fileIndex : 0;
    next.contentSequence = opened->getLibraryContentSeq();
    checkedSchema = opened->getCheckedSchema();
    stamp = next;
    db = std::move (opened);
    return *db;
}

void LibraryReadConnection::close()
{
    db.reset();
    stamp = {};
}
} // namespace corvane::mcp
