// PLACEHOLDER of the contract branch: removed once a share adds its tests.
#include <gtest/gtest.h>
TEST (PianoRollPlaceholder, Builds) { SUCCEED(); }
