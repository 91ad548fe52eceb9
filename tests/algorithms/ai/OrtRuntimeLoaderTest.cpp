#include "algorithms/ai/AttentionRnnAlgorithm.h"
#include "algorithms/ai/DrumKitRnnAlgorithm.h"
#include "algorithms/ai/OrtRuntimeLoader.h"

#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace OrtRuntimeLoaderTest
{
using corvane::test::ScopedLogCapture;

juce::String thrownText (const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "(nothing thrown)";
}

// This suite's program has no runtime library beside it, so the process-wide
// attempt fails; the whole story is told in one test, as the outcome of the
// first attempt is final for the process.
TEST (OrtRuntimeLoader, WithoutTheLibraryTheFirstCallReportsTheLoadAndLaterOnesTheRememberedFailure)
{
    const auto folder = juce::File::createTempFile ("ai_noruntime");
    folder.createDirectory();
    const auto model = folder.getChildFile ("attention_rnn.onnx");
    model.replaceWithText ("not a model");
    const auto source = folder.getChildFile ("src.mid");
    source.replaceWithText ("never read: the runtime fails first");

    ASSERT_EQ (getModuleDirectory(), juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                         .getParentDirectory()
                                         .getFullPathName()
                                         .toStdString());

    AttentionRnnAlgorithm attention (model);
    CorvaneLog::ensureLogger(); // installed first, so the capture stays current
    ScopedLogCapture log;

    const auto first = attention.generate (source, folder, { {}, 5 });
    ASSERT_EQ (first.size(), 1u);
    EXPECT_EQ (first[0].label, "var1");
    EXPECT_FALSE (first[0].success);
    EXPECT_TRUE (first[0].path.isEmpty());
    EXPECT_EQ (first[0].error, "attention_rnn failed: ORT runtime: onnxruntime.dll load failed");
    EXPECT_EQ (log.count ("OrtRuntimeLoader: LoadLibraryExW failed, error 2"), 1);
    EXPECT_EQ (log.count ("AttentionRnnAlgorithm: attention_rnn failed: ORT runtime: onnxruntime.dll load failed"), 1);

    const auto second = attention.generate (source, folder, { {}, 5 });
    ASSERT_EQ (second.size(), 1u);
    EXPECT_EQ (second[0].error, "attention_rnn failed: ORT runtime: initialization previously failed");
    EXPECT_EQ (log.count ("OrtRuntimeLoader:"), 1); // no second attempt
    EXPECT_EQ (log.count ("AttentionRnnAlgorithm: attention_rnn failed: ORT runtime: initialization previously failed"),
               1);

    // Another generator shares the one outcome.
    DrumKitRnnAlgorithm drums (model);
    const auto third = drums.generate (source, folder, { {}, 5 });
    ASSERT_EQ (third.size(), 1u);
    EXPECT_EQ (third[0].error, "drum_kit_rnn failed: ORT runtime: initialization previously failed");
    EXPECT_EQ (log.count ("OrtRuntimeLoader:"), 1);
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "*_AI*").isEmpty());

    folder.deleteRecursively();
}

TEST (OrtRuntimeLoader, TwoCallersStartedTogetherMakeOneAttemptAndBothSeeItsOutcome)
{
    std::atomic<int> attempts{ 0 };
    OrtRuntimeOnce once (
        [&]
        {
            ++attempts;
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            throw std::runtime_error ("ORT runtime: onnxruntime.dll load failed");
        });

    juce::String a, b;
    std::thread first ([&] { a = thrownText ([&] { once.ensure(); }); });
    std::thread second ([&] { b = thrownText ([&] { once.ensure(); }); });
    first.join();
    second.join();

    EXPECT_EQ (attempts.load(), 1);
    // One of them ran the loader and sees its text, the other the remembered failure.
    const juce::StringArray texts{ a, b };
    EXPECT_TRUE (texts.contains ("ORT runtime: onnxruntime.dll load failed"));
    EXPECT_TRUE (texts.contains ("ORT runtime: initialization previously failed"));
    EXPECT_EQ (thrownText ([&] { once.ensure(); }), "ORT runtime: initialization previously failed");
    EXPECT_FALSE (once.isReady());
}

TEST (OrtRuntimeLoader, ASuccessfulAttemptIsNotRepeated)
{
    int attempts = 0;
    OrtRuntimeOnce once ([&] { ++attempts; });
    once.ensure();
    once.ensure();
    EXPECT_EQ (attempts, 1);
    EXPECT_TRUE (once.isReady());
}

// A library beside the plug-in runs inside the host program: only a file that
// only this user (or root) can have put there is loaded.
TEST (OrtRuntimeLoader, RefusesALibraryThatAnotherUserCouldHavePlanted)
{
    const auto folder = juce::File::createTempFile ("ai_plant");
    folder.createDirectory();
    const auto library = folder.getChildFile (ortRuntimeLibraryName);
    const auto path = library.getFullPathName().toStdString();

    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        const char* refusal; // empty: the file may be loaded
    };
    const Case cases[] = {
        { "owner-only file",
          [&]
          {
              library.replaceWithText ("x");
              ::chmod (path.c_str(), 0755);
          },
          "" },
        { "group-writable", [&] { ::chmod (path.c_str(), 0775); }, "writable by group or others" },
        { "world-writable", [&] { ::chmod (path.c_str(), 0757); }, "writable by group or others" },
        { "symbolic link",
          [&]
          {
              library.deleteFile();
              folder.getChildFile ("real.so").replaceWithText ("x");
              folder.getChildFile ("real.so").createSymbolicLink (library, true);
          },
          "not a regular file" },
        { "folder",
          [&]
          {
              library.deleteFile();
              library.createDirectory();
          },
          "not a regular file" },
    };
    for (const auto& c : cases)
    {
        c.prepare();
        int missing = -1;
        EXPECT_EQ (checkOrtRuntimeLibraryFile (path, missing), c.refusal) << c.what;
        EXPECT_EQ (missing, 0) << c.what;
    }

    library.deleteRecursively();
    int missing = 0;
    EXPECT_EQ (checkOrtRuntimeLibraryFile (path, missing), "");
    EXPECT_EQ (missing, ENOENT);

    // The refusal is logged with its reason and fails like a missing library.
    library.replaceWithText ("x");
    ::chmod (path.c_str(), 0666);
    CorvaneLog::ensureLogger(); // installed first, so the capture stays current
    ScopedLogCapture log;
    EXPECT_EQ (thrownText ([&] { loadOrtRuntimeFrom (folder.getFullPathName().toStdString()); }),
               "ORT runtime: onnxruntime.dll load failed");
    EXPECT_TRUE (
        log.contains ("OrtRuntimeLoader: refusing " + library.getFullPathName() + ": writable by group or others"));

    // A file that is no library fails in the loader with the system's reason.
    ::chmod (path.c_str(), 0644);
    log.clear();
    EXPECT_EQ (thrownText ([&] { loadOrtRuntimeFrom (folder.getFullPathName().toStdString()); }),
               "ORT runtime: onnxruntime.dll load failed");
    EXPECT_TRUE (log.contains ("OrtRuntimeLoader: LoadLibraryExW failed, error "));

    folder.deleteRecursively();
}
} // namespace OrtRuntimeLoaderTest

#ifdef CORVANE_AI_LOADER_PROBE
namespace OrtRuntimeLoaderProbeTest
{
// A plug-in's copy of the loader looks beside the plug-in file: this program's
// folder has no runtime library, the probe's folder has one.
TEST (OrtRuntimeLoaderInAModule, LoadsTheLibraryBesideTheModuleNotBesideTheProgram)
{
    const juce::File probe (CORVANE_AI_LOADER_PROBE);
    ASSERT_TRUE (probe.existsAsFile());
    ASSERT_FALSE (juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getSiblingFile (ortRuntimeLibraryName)
                      .exists());

    void* handle = ::dlopen (probe.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << ::dlerror();
    using DirectoryFn = void (*) (char*, int);
    using EnsureFn = int (*) (char*, int);
    auto* directory = reinterpret_cast<DirectoryFn> (::dlsym (handle, "probeModuleDirectory"));
    auto* ensure = reinterpret_cast<EnsureFn> (::dlsym (handle, "probeEnsureOrtRuntime"));
    ASSERT_NE (directory, nullptr);
    ASSERT_NE (ensure, nullptr);

    char text[4096] = {};
    directory (text, (int) sizeof (text));
    EXPECT_EQ (juce::String (text), probe.getParentDirectory().getFullPathName());

    char message[512] = {};
    EXPECT_EQ (ensure (message, (int) sizeof (message)), 1) << message;
    // Deliberately not closed: the runtime is never unloaded.
}
} // namespace OrtRuntimeLoaderProbeTest
#endif
