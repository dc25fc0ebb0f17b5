/*
 * Runs all the linked tests while one TempHome stays alive.
 */
#include <gtest/gtest.h>

#include "temp_home.h"

int main(int argc, char** argv) {
    kakiro::testing::TempHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
