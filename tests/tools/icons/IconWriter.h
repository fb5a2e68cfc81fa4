#pragma once
// What the icon generators share: each draws its icons with QPainter in a square of `side`
// logical pixels and writes <name>.png and <name>@2x.png into the folder named on its
// command line.

#include <QPainter>
#include <functional>
#include <vector>

struct Icon {
    const char* name;
    std::function<void(QPainter&)> draw;
};

// The whole program's work: usage, the offscreen platform, both scales, the report line.
// Answers main's exit code.
int writeIcons(int argc, char** argv, const char* tool, int side, const std::vector<Icon>& icons);
