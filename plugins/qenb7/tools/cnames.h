#pragma once

class QString;

// What C keeps for itself of the names a program may write (C11, 7.1.3 and
// the library's clauses), as far as a dispatcher header and the firmware
// that includes it are concerned.
namespace CNames {

// A C keyword (up to C23): it names nothing.
bool isKeyword(const QString &word);

// A name C reserves for the compiler and its library in any use (it begins
// with two underscores, or with an underscore and a capital letter), or
// one that <stddef.h> or <stdint.h> defines: a dispatcher header needs
// uint8_t and NULL from them.
bool isReserved(const QString &name);

// The name of a function of the C standard library, which C reserves for
// that function wherever a name has external linkage; of a classification
// or comparison macro of <math.h> (isinf, signbit, isgreater, ...), which
// the compiler holds as a built-in; or main, the program's start, which C
// wants to return an int.
bool isLibraryFunction(const QString &name);

} // namespace CNames
