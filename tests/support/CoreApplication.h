#pragma once

#include <gtest/gtest.h>

namespace pdvtest {

// Set in the environment of a test program that runs under a plain QCoreApplication.
inline constexpr char kCoreApplicationVariable[] = "PENDOVA_TEST_CORE_APPLICATION";

// True in the test program started by RunWithoutGui.
bool WithoutGui();

// Runs the current test again in a fresh copy of this test program whose application is a
// plain QCoreApplication, and succeeds when that run passes. In that run WithoutGui() is
// true and the test does its real checks there.
::testing::AssertionResult RunWithoutGui();

} // namespace pdvtest
