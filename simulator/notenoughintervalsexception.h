#pragma once

#include <exception>

// One event of a standalone process (in practice the advertising event) is
// longer than its interval. Stays inside the simulator: the result then
// carries -1.0 as its total.
class NotEnoughIntervalsException : public std::exception
{
};
