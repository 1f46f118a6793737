#pragma once

#include <functional>

namespace Tavlin
{

constexpr int random_max = 32767;

// The one process-wide generator: whole numbers from 0 to random_max.
int random_draw();
void seed_random(unsigned int seed);

// Test seam: while a source is set, random_draw() returns its values.
// An empty function restores the generator.
void set_random_source(std::function<int()> source);

// An integer from a to b - 1; a when b <= a.
int random_int(int a, int b);
// A double from a to b, both ends included.
double random_double(double a, double b);

} // namespace Tavlin
