#pragma once

#include <QString>

// The text a file keeps a number of the current-consumption estimate in (an
// input of CurrentInput, a pipe's or a read's period in the profile): the six
// significant digits of earlier files when they read back as the same
// number, else as many as it takes. What is saved reads back as the value
// that was held, and every text an earlier file holds is written again as it
// stands.
QString numberText(double value);
