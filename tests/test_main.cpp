// test_main.cpp: the entry of the layer's and the program's test binaries: as a program's main
// does, it chooses the host first, here the headless host.
#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"

int main(int argc, char** argv) {
    pm::chooseHeadlessHosts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
