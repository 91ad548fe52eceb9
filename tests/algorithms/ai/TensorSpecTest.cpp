/*
 * Pins the checks that compare a model's declared tensors with what the code expects, and the
 * exact wording of their errors. A small helper turns the thrown error into a string so that a
 * table can list accepted and refused declarations side by side. Helpers for type names, shapes
 * and tensor counts are tested directly.
 */
#include "algorithms/ai/OrtSessions.h"

#include <gtest/gtest.h>

namespace TensorSpecTest
{
// Returns an empty string when the declaration is accepted. Only std::runtime_error is caught, so
// an exception of another kind fails the test.
std::string mismatch (const OrtTensorSpec& spec, const std::string& name, int type,
                      const std::vector<std::int64_t>& shape)
{
    try
    {
        validateTensorSpec (spec, name, type, shape, "input[0]");
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return {};
}

TEST (TensorSpec, TheFirstFailingCheckNamesWhatDiffers)
{
    struct Case
    {
        OrtTensorSpec declared;
        std::string expected;
    };
    // The expectation stays the same for all rows: 'input_encoded', type 1, shape [1,74]. A
    // declared dimension of -1 is no wildcard and is refused, as is an extra trailing 1.
    const Case cases[] = {
        { { "input_encoded", 1, { 1, 74 } }, "" },
        { { "input_encoded", 1, { 1, -1 } },
          "input[0] shape mismatch for 'input_encoded': expected [1,74], got [1,-1]" },
        { { "input_encoded", 11, { 1, 74 } },
          "input[0] type mismatch for 'input_encoded': expected float32, got type(11)" },
        { { "input_encoded", 7, { 1, 74 } },
          "input[0] type mismatch for 'input_encoded': expected float32, got int64" },
        { { "inputs", 1, { 1, 74 } }, "input[0] name mismatch: expected 'input_encoded', got 'inputs'" },
        // The name is checked first, the shape last.
        { { "x", 11, { 1 } }, "input[0] name mismatch: expected 'input_encoded', got 'x'" },
        { { "input_encoded", 11, { 1 } },
          "input[0] type mismatch for 'input_encoded': expected float32, got type(11)" },
        { { "input_encoded", 1, { 1, 74, 1 } },
          "input[0] shape mismatch for 'input_encoded': expected [1,74], got [1,74,1]" },
        { { "input_encoded", 1, {} }, "input[0] shape mismatch for 'input_encoded': expected [1,74], got []" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mismatch (c.declared, "input_encoded", 1, { 1, 74 }), c.expected) << c.expected;
}

TEST (TensorSpec, TypeNamesAndShapesReadAsTheMessagesNeedThem)
{
    EXPECT_EQ (elementTypeName (1), "float32");
    EXPECT_EQ (elementTypeName (7), "int64");
    // A code without a known name is shown as its number, so the message stays useful.
    EXPECT_EQ (elementTypeName (-3), "type(-3)");
    EXPECT_EQ (shapeToString ({ 1, 40, 512 }), "[1,40,512]");
    EXPECT_EQ (shapeToString ({}), "[]");

    EXPECT_NO_THROW (checkTensorCount ({}, "input", 7, 7));
    try
    {
        // The prefix goes into the message as it is, so the caller supplies the trailing space.
        checkTensorCount ("core_step[1] ", "output", 5, 4);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "core_step[1] output count mismatch: expected 5, got 4");
    }
}
} // namespace TensorSpecTest
