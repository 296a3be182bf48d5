#pragma once

#include <gtest/gtest.h>

#include "platform/base/AppError.h"

namespace pdvtest {

// The number of the AppError a call raises (its text must not be empty), or 0.
template <typename F> long errorOf(F&& f) {
    try {
        f();
    } catch (const pdv::AppError& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.number();
    }
    return 0;
}

} // namespace pdvtest
