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

// The AppError a call raises; a default one (number 0, no text) when it raises none.
template <typename F> pdv::AppError failureOf(F&& f) {
    try {
        f();
    } catch (const pdv::AppError& e) {
        return e;
    }
    return pdv::AppError(0, QString());
}

} // namespace pdvtest
