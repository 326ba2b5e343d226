#pragma once

#include <gtest/gtest.h>

#include <string>

// The message of the exception of type E that f throws; a test failure when
// f returns normally (any other exception fails the test by itself).
template <class E, class F>
std::u16string ThrownMessage(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    ADD_FAILURE() << "nothing was thrown";
    return u"(nothing thrown)";
}
