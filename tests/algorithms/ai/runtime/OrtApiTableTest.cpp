#include "algorithms/ai/OrtApiTable.h"
#include "algorithms/ai/OrtRuntimeLoader.h"
#include "algorithms/ai/OrtSessions.h"

#include "RuntimeModels.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace OrtApiTableTest
{
using namespace corvane::test::ai;
using namespace ortapi;

// Every entry we declare is called on the real library with an answer we
// know, so a wrong position shows as a wrong answer rather than as a crash in
// a generator.
TEST (OrtApiTable, EveryDeclaredEntryAnswersAsDocumented)
{
    ASSERT_NO_THROW (ensureOrtRuntime());
    ASSERT_NE (table(), nullptr);

    // The library beside this program serves version 17.
    void* handle = ::dlopen ((getModuleDirectory() + "/" + ortRuntimeLibraryName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE (handle, nullptr);
    auto* base = reinterpret_cast<GetApiBaseFn> (::dlsym (handle, "OrtGetApiBase"))();
    EXPECT_NE (base->GetApi (17), nullptr);
    EXPECT_EQ (base->GetApi (17), table());
    EXPECT_STREQ (base->GetVersionString(), "1.31.1");

    // Status: create, read back, release.
    auto* status = entry<CreateStatusFn> (CreateStatus) (2, "boom");
    ASSERT_NE (status, nullptr);
    EXPECT_EQ (entry<GetErrorCodeFn> (GetErrorCode) (status), 2);
    EXPECT_STREQ (entry<GetErrorMessageFn> (GetErrorMessage) (status), "boom");
    entry<ReleaseStatusFn> (ReleaseStatus) (status);

    try
    {
        throwOnOrtError (entry<CreateStatusFn> (CreateStatus) (3, "no such file"));
        FAIL();
    }
    catch (const Ort::Exception& e)
    {
        EXPECT_STREQ (e.what(), "no such file");
        EXPECT_EQ (e.getOrtErrorCode(), 3);
    }

    // Environment (with its language projection), options, memory description.
    auto environment = createOrtEnvironment ("api_test");
    ASSERT_NE (environment, nullptr);
    auto options = createOrtSessionOptions();
    ASSERT_NE (options, nullptr);
    auto memory = createOrtCpuMemoryInfo();
    ASSERT_NE (memory, nullptr);

    // A session on a tiny model: what it declares, a run, its outputs.
    ASSERT_NE (tinyModels(), juce::File());
    auto session = openOrtSession (
        *environment, tinyModels().getChildFile ("chord_improv.onnx").getFullPathName().toStdString(), *options);
    const auto inputs = readInputSpecs (*session);
    const auto outputs = readOutputSpecs (*session);
    ASSERT_EQ (inputs.size(), 7u);
    ASSERT_EQ (outputs.size(), 7u);
    EXPECT_EQ (inputs[0].name, "input_encoded");
    EXPECT_EQ (inputs[0].elementType, 1);
    EXPECT_EQ (inputs[0].shape, (std::vector<std::int64_t>{ 1, 75 }));
    EXPECT_EQ (inputs[6].name, "c0_2");
    EXPECT_EQ (inputs[6].shape, (std::vector<std::int64_t>{ 1, 1, 256 }));
    EXPECT_EQ (outputs[0].name, "logits");
    EXPECT_EQ (outputs[0].shape, (std::vector<std::int64_t>{ 1, 38 }));
    EXPECT_EQ (outputs[5].name, "h_2");

    std::vector<std::vector<float>> buffers{ std::vector<float> (75, 0.0f) };
    buffers[0][40] = 1.0f;
    std::vector<OrtValueHandle> values;
    std::vector<const OrtValue*> raw;
    std::vector<const char*> inputNames, outputNames;
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        if (i > 0)
            buffers.emplace_back (256, 0.25f);
        values.push_back (makeFloatTensor (*memory, buffers[i].data(), buffers[i].size(), inputs[i].shape.data(),
                                           inputs[i].shape.size()));
        raw.push_back (values.back().get());
        inputNames.push_back (inputs[i].name.c_str());
    }
    for (const auto& o : outputs)
        outputNames.push_back (o.name.c_str());
    // The tensor is a view of our buffer.
    EXPECT_EQ (tensorData (*values[0]), buffers[0].data());

    auto results =
        runOrtSession (*session, inputNames.data(), raw.data(), raw.size(), outputNames.data(), outputNames.size());
    ASSERT_EQ (results.size(), 7u);
    // The state outputs are tanh(state) + bias: the same for every element.
    std::vector<float> state (256);
    copyTensorData (*results[1], state.data(), state.size(), "h_0");
    EXPECT_FLOAT_EQ (state[0], state[255]);
    std::vector<float> logits (38);
    copyTensorData (*results[0], logits.data(), logits.size(), "logits");
    EXPECT_THROW (copyTensorData (*results[0], logits.data(), 37, "logits"), std::runtime_error);

    // A failing run surfaces the runtime's own message.
    const char* wrong[] = { "no_such_output" };
    EXPECT_THROW (runOrtSession (*session, inputNames.data(), raw.data(), raw.size(), wrong, 1), Ort::Exception);
    // So does a missing model file.
    EXPECT_THROW (openOrtSession (*environment, "/nonexistent/model.onnx", *options), Ort::Exception);
}
} // namespace OrtApiTableTest
