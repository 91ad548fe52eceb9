// "Show in file manager" records its action with the file's name kept out of
// sinks that may upload, and names the file after its last "/".

#include "ui/widgets/helpers/RevealPath.h"

#include "foundation/CorvaneActivity.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace reveal_path_test
{
using namespace CorvaneActivity;

TEST (RevealPath, theRevealEventKeepsTheFileNameFromUploadingSinks)
{
    struct Recorder final : Sink
    {
        explicit Recorder (bool sendsUploads) : uploads (sendsUploads) {}
        void onEvent (const Event& e, juce::int64) override
        {
            if (e.name == "file.reveal")
                seen.push_back (e);
        }
        bool mayUpload() const override { return uploads; }
        bool uploads;
        std::vector<Event> seen;
    };

    corvane::test::ScopedTestHome home;
    Recorder local (false), uploading (true);
    addSink (&local);
    addSink (&uploading);
    // Shared with the reveal's thread, which may still signal it after a failed wait.
    auto finished = std::make_shared<juce::WaitableEvent>();
    corvane::platform::FileManagerPrograms programs;
    programs.dbusSend = "/nonexistent/dbus-send";
    programs.opener = "/nonexistent/xdg-open";
    revealPathInFileManager ("/home/ann/Secret Demo.mid", [finished] (auto) { finished->signal(); }, programs);
    removeSink (&uploading);
    removeSink (&local);
    EXPECT_TRUE (finished->wait (10000));

    ASSERT_EQ (local.seen.size(), 1u);
    EXPECT_EQ (local.seen[0].detail, "Revealed in file browser");
    EXPECT_EQ (local.seen[0].values, juce::StringArray ("Secret Demo.mid"));
    ASSERT_EQ (uploading.seen.size(), 1u);
    EXPECT_TRUE (uploading.seen[0].keys.isEmpty());
    EXPECT_TRUE (uploading.seen[0].values.isEmpty());

    EXPECT_EQ (fileNameOfRevealedPath ("/a/b/c.mid"), "c.mid");
    EXPECT_EQ (fileNameOfRevealedPath ("c.mid"), "c.mid");
}
} // namespace reveal_path_test
