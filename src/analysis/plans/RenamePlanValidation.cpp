#include "analysis/plans/RenamePlanValidation.h"

#include "platform/LocaleIndependentText.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace detail
{
namespace
{
struct PlanEntry
{
    juce::String folder;
    juce::String currentName;
    bool willRename = false;
};

/** The folder and name of a plan path. An absolute path goes through
    juce::File, which drops "." and ".." elements, doubled and trailing
    separators, so that two spellings of one folder compare equal: otherwise
    "/lib//a.mid" would escape the checks against "/lib". Anything else is
    split as text (the File parser would resolve it against the working
    folder). */
PlanEntry splitPath (const juce::String& path)
{
    PlanEntry e;
    if (path.startsWithChar ('/'))
    {
        const juce::File file (path);
        e.folder = file.getParentDirectory().getFullPathName();
        e.currentName = file.getFileName();
        return e;
    }

    auto trimmed = path;
    while (trimmed.length() > 1 && trimmed.endsWithChar ('/'))
        trimmed = trimmed.dropLastCharacters (1);

    const auto slash = trimmed.lastIndexOfChar ('/');
    e.currentName = trimmed.substring (slash + 1);
    e.folder = slash > 0 ? trimmed.substring (0, slash) : juce::String();
    return e;
}

int initialStatus (const RenamePlanItem& item, const juce::String& currentName)
{
    if (! item.included)
        return RenamePlanStatus::excluded;
    if (item.newName == currentName)
        return RenamePlanStatus::unchanged;
    // ".." keeps a character before its last dot, but as a target it is the
    // parent folder.
    if (item.newName.upToLastOccurrenceOf (".", false, false).isEmpty() || item.newName == "..")
        return RenamePlanStatus::emptyName;
    if (item.newName.getNumBytesAsUTF8() >= 256)
        return RenamePlanStatus::nameTooLong;
    if (item.readOnly)
        return RenamePlanStatus::fileReadOnly;
    if (item.missing)
        return RenamePlanStatus::fileMissing;
    return RenamePlanStatus::willRename;
}
} // namespace
} // namespace detail

RenamePlanValidation validateRenamePlan (const std::vector<RenamePlanItem>& items,
                                         const ExistingNamesByFolder& existingNames)
{
    using corvane::platform::LocaleIndependentText;

    RenamePlanValidation result;
    result.checks.resize (items.size());

    std::vector<detail::PlanEntry> entries;
    entries.reserve (items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        auto e = detail::splitPath (items[i].path);
        e.willRename = items[i].included && items[i].newName != e.currentName;
        result.checks[i].status = detail::initialStatus (items[i], e.currentName);
        entries.push_back (std::move (e));
    }

    // The names are compared by their bytes in hashed sets, one per folder:
    // the preview checks its whole plan on every change, and trees of full
    // paths compared character by character held the window for over a
    // second at a hundred thousand files. Exact bytes are exact names, so
    // "Kick.mid" and "kick.mid" are two. The views point into the items,
    // the entries and the listed names, which outlive the sets.
    using Bytes = std::string_view;
    const auto bytesOf = [] (const juce::String& text) { return Bytes (text.toRawUTF8()); };
    struct Folder
    {
        std::unordered_map<Bytes, int> targets;  // how many files of the plan take each name
        std::unordered_set<Bytes> leaving;       // names that files of the plan give up
        std::unordered_set<Bytes> present;       // names on disk
    };
    std::unordered_map<Bytes, Folder> folders;
    std::vector<Folder*> folderOf (items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (! entries[i].willRename)
            continue;
        auto& folder = folders[bytesOf (entries[i].folder)];
        folderOf[i] = &folder;
        ++folder.targets[bytesOf (items[i].newName)];
        // Every file the plan renames leaves its current name, even one
        // whose own rename has a conflict: the plan then cannot run at all,
        // so the name is free whenever it does.
        folder.leaving.insert (bytesOf (entries[i].currentName));
    }
    for (auto& [path, names] : existingNames)
        if (const auto folder = folders.find (bytesOf (path)); folder != folders.end())
        {
            folder->second.present.reserve ((size_t) names.size());
            for (auto& name : names)
                folder->second.present.insert (bytesOf (name));
        }

    // Names used twice.
    for (size_t i = 0; i < items.size(); ++i)
        if (folderOf[i] != nullptr && result.checks[i].status == RenamePlanStatus::willRename
            && folderOf[i]->targets.at (bytesOf (items[i].newName)) > 1)
            result.checks[i].status = RenamePlanStatus::nameUsedTwice;

    // Names that exist.
    for (size_t i = 0; i < items.size(); ++i)
    {
        auto& check = result.checks[i];
        if (folderOf[i] == nullptr || check.status != RenamePlanStatus::willRename)
            continue;

        const auto target = bytesOf (items[i].newName);
        const bool freed = folderOf[i]->leaving.count (target) > 0;

        if (folderOf[i]->present.count (target) > 0 && ! freed)
        {
            check.status = RenamePlanStatus::nameExists;
            continue;
        }

        const bool caseOnly = LocaleIndependentText::toLowerCase (items[i].newName)
                              == LocaleIndependentText::toLowerCase (entries[i].currentName);
        check.targetFreedByPlan = freed || caseOnly;
    }

    for (auto& check : result.checks)
        if (RenamePlanStatus::isConflict (check.status))
            result.noConflicts = false;

    return result;
}
