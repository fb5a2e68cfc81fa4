#pragma once
// Shared by the report elements' tests: a fixture that gives each test the print state of a
// fresh start (resolution 288, A4 landscape, 42.52-pixel borders, empty caches, a seeded
// generator) and gives it back afterwards, and a reader of an element's shapes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "report/elements/PrintGlobals.h"
#include "report/elements/Shapes2D.h"

class PrintGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrintGlobals::instance().reset();
        PrintGlobals::instance().seedRandom(54);
    }
    void TearDown() override { PrintGlobals::instance().reset(); }
    PrintGlobals& globals() { return PrintGlobals::instance(); }
};

// The children of a group that are of type T, in order.
template <typename T>
std::vector<std::shared_ptr<T>> shapesOf(const Group2D& group) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& child : group.children())
        if (auto t = std::dynamic_pointer_cast<T>(child)) out.push_back(t);
    return out;
}
