/*
 * Points std::cerr at a string buffer for an object's lifetime, then puts the old buffer back.
 */
#include "support/cerr_capture.h"

#include <gtest/gtest.h>

#include <iostream>

Cerr_capture::Cerr_capture() : saved(std::cerr.rdbuf(caught.rdbuf())) {}

Cerr_capture::~Cerr_capture()
{
    // Restored first, or the text below would go back into caught.
    std::cerr.rdbuf(saved);
    if (testing::Test::HasFailure())
        std::cerr << caught.str();
}
