/*
 * Answers three questions about a single name, each by set lookup or an anchored regular
 * expression: whether it is a C keyword, whether C or the two headers reserve it, and whether it
 * names a standard library function, a classification macro or main. The sets and patterns are
 * function-local statics. They are built on the first call and shared by every later one, and C++
 * makes that first initialization thread-safe. Every test is exact and case-sensitive, so "INT",
 * "Malloc" and "While" all pass as ordinary names.
 */
#include "cnames.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace CNames {

bool isKeyword(const QString &word)
{
    // Holds both the C23 spellings (alignas, bool, static_assert, thread_local, constexpr, typeof)
    // and the older underscore forms. Words that only C++ reserves, such as class or new, are not
    // here.
    static const QSet<QString> keywords{
        "alignas", "alignof", "auto", "bool", "break", "case", "char", "const", "constexpr", "continue", "default",
        "do", "double", "else", "enum", "extern", "false", "float", "for", "goto", "if", "inline", "int", "long",
        "nullptr", "register", "restrict", "return", "short", "signed", "sizeof", "static", "static_assert",
        "struct", "switch", "thread_local", "true", "typedef", "typeof", "typeof_unqual", "union", "unsigned",
        "void", "volatile", "while", "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex",
        "_Decimal128", "_Decimal32", "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert",
        "_Thread_local"};
    // The whole word must match: "int " with a trailing space or "intx" is not a keyword.
    return keywords.contains(word);
}

// Examples: "__init" and "_Foo" match the first pattern, while "_foo" and "foo_" do not.
// "uint_fast16_t", "INT_LEAST8_MIN" and "UINT64_C" match the second, which is anchored at both
// ends, so "uint8_tx" does not. Unsigned limits match only with _MAX.
bool isReserved(const QString &name)
{
    // Reserved for any use; the compiler's own names (__LINE__,
    // __attribute__, _Pragma, ...) are of this kind.
    static const QRegularExpression implementation(QStringLiteral("\\A_[_A-Z]"));
    // <stdint.h>: its integer types and their limits and constant macros.
    static const QRegularExpression integers(QStringLiteral(
        "\\A(?:u?int(?:_least|_fast)?(?:8|16|32|64)_t|INT(?:_LEAST|_FAST)?(?:8|16|32|64)_(?:MIN|MAX)"
        "|UINT(?:_LEAST|_FAST)?(?:8|16|32|64)_MAX|U?INT(?:8|16|32|64)_C)\\z"));
    // Only the names that no pattern covers: those of <stddef.h>, and the <stdint.h> types and
    // limits that carry no bit width in their name, such as intptr_t, SIZE_MAX and WINT_MIN.
    static const QSet<QString> headerNames{
        // <stddef.h>
        "NULL", "max_align_t", "offsetof", "ptrdiff_t", "size_t", "wchar_t",
        // the rest of <stdint.h>
        "intmax_t", "intptr_t", "uintmax_t", "uintptr_t", "INTMAX_C", "INTMAX_MAX", "INTMAX_MIN", "INTPTR_MAX",
        "INTPTR_MIN", "PTRDIFF_MAX", "PTRDIFF_MIN", "SIG_ATOMIC_MAX", "SIG_ATOMIC_MIN", "SIZE_MAX", "UINTMAX_C",
        "UINTMAX_MAX", "UINTPTR_MAX", "WCHAR_MAX", "WCHAR_MIN", "WINT_MAX", "WINT_MIN"};
    // The three tests are independent; the first one that matches ends the evaluation.
    return implementation.match(name).hasMatch() || integers.match(name).hasMatch() || headerNames.contains(name);
}

bool isLibraryFunction(const QString &name)
{
    // One flat set for the three groups, so membership alone decides. Where the test applies is
    // left to the caller: the dispatcher's name check applies it to subscriber columns only, never
    // to handle names.
    static const QSet<QString> functions{
        // The program's start.
        "main",
        // The classification and comparison macros of <math.h>, which gcc
        // holds as built-ins: gcc refuses isinf and isnan as functions of
        // another type even without the header, and with it every one of
        // them is a macro, so no source that includes it can declare them.
        "fpclassify", "isfinite", "isgreater", "isgreaterequal", "isinf", "isless", "islessequal",
        "islessgreater", "isnan", "isnormal", "isunordered", "signbit",
        // The functions the C11 library headers declare (names beginning
        // with an underscore are reserved anyway).
        "abort", "abs", "acos", "acosf", "acosh", "acoshf", "acoshl", "acosl", "aligned_alloc", "asctime", "asin",
        "asinf", "asinh", "asinhf", "asinhl", "asinl", "at_quick_exit", "atan", "atan2", "atan2f", "atan2l",
        "atanf", "atanh", "atanhf", "atanhl", "atanl", "atexit", "atof", "atoi", "atol", "atoll",
        "atomic_flag_clear", "atomic_flag_clear_explicit", "atomic_flag_test_and_set",
        "atomic_flag_test_and_set_explicit", "atomic_signal_fence", "atomic_thread_fence", "bsearch", "btowc",
        "c16rtomb", "c32rtomb", "cabs", "cabsf", "cabsl", "cacos", "cacosf", "cacosh", "cacoshf", "cacoshl",
        "cacosl", "calloc", "carg", "cargf", "cargl", "casin", "casinf", "casinh", "casinhf", "casinhl", "casinl",
        "catan", "catanf", "catanh", "catanhf", "catanhl", "catanl", "cbrt", "cbrtf", "cbrtl", "ccos", "ccosf",
        "ccosh", "ccoshf", "ccoshl", "ccosl", "ceil", "ceilf", "ceill", "cexp", "cexpf", "cexpl", "cimag", "cimagf",
        "cimagl", "clearerr", "clock", "clog", "clogf", "clogl", "cnd_broadcast", "cnd_destroy", "cnd_init",
        "cnd_signal", "cnd_timedwait", "cnd_wait", "conj", "conjf", "conjl", "copysign", "copysignf", "copysignl",
        "cos", "cosf", "cosh", "coshf", "coshl", "cosl", "cpow", "cpowf", "cpowl", "cproj", "cprojf", "cprojl",
        "creal", "crealf", "creall", "csin", "csinf", "csinh", "csinhf", "csinhl", "csinl", "csqrt", "csqrtf",
        "csqrtl", "ctan", "ctanf", "ctanh", "ctanhf", "ctanhl", "ctanl", "ctime", "difftime", "div", "erf", "erfc",
        "erfcf", "erfcl", "erff", "erfl", "exit", "exp", "exp2", "exp2f", "exp2l", "expf", "expl", "expm1",
        "expm1f", "expm1l", "fabs", "fabsf", "fabsl", "fclose", "fdim", "fdimf", "fdiml", "feclearexcept",
        "fegetenv", "fegetexceptflag", "fegetround", "feholdexcept", "feof", "feraiseexcept", "ferror", "fesetenv",
        "fesetexceptflag", "fesetround", "fetestexcept", "feupdateenv", "fflush", "fgetc", "fgetpos", "fgets",
        "fgetwc", "fgetws", "floor", "floorf", "floorl", "fma", "fmaf", "fmal", "fmax", "fmaxf", "fmaxl", "fmin",
        "fminf", "fminl", "fmod", "fmodf", "fmodl", "fopen", "fprintf", "fputc", "fputs", "fputwc", "fputws",
        "fread", "free", "freopen", "frexp", "frexpf", "frexpl", "fscanf", "fseek", "fsetpos", "ftell", "fwide",
        "fwprintf", "fwrite", "fwscanf", "getc", "getchar", "getenv", "getwc", "getwchar", "gmtime", "hypot",
        "hypotf", "hypotl", "ilogb", "ilogbf", "ilogbl", "imaxabs", "imaxdiv", "isalnum", "isalpha", "isblank",
        "iscntrl", "isdigit", "isgraph", "islower", "isprint", "ispunct", "isspace", "isupper", "iswalnum",
        "iswalpha", "iswblank", "iswcntrl", "iswctype", "iswdigit", "iswgraph", "iswlower", "iswprint", "iswpunct",
        "iswspace", "iswupper", "iswxdigit", "isxdigit", "labs", "ldexp", "ldexpf", "ldexpl", "ldiv", "lgamma",
        "lgammaf", "lgammal", "llabs", "lldiv", "llrint", "llrintf", "llrintl", "llround", "llroundf", "llroundl",
        "localeconv", "localtime", "log", "log10", "log10f", "log10l", "log1p", "log1pf", "log1pl", "log2", "log2f",
        "log2l", "logb", "logbf", "logbl", "logf", "logl", "longjmp", "lrint", "lrintf", "lrintl", "lround",
        "lroundf", "lroundl", "malloc", "mblen", "mbrlen", "mbrtoc16", "mbrtoc32", "mbrtowc", "mbsinit",
        "mbsrtowcs", "mbstowcs", "mbtowc", "memchr", "memcmp", "memcpy", "memmove", "memset", "mktime", "modf",
        "modff", "modfl", "mtx_destroy", "mtx_init", "mtx_lock", "mtx_timedlock", "mtx_trylock", "mtx_unlock",
        "nan", "nanf", "nanl", "nearbyint", "nearbyintf", "nearbyintl", "nextafter", "nextafterf", "nextafterl",
        "nexttoward", "nexttowardf", "nexttowardl", "perror", "pow", "powf", "powl", "printf", "putc", "putchar",
        "puts", "putwc", "putwchar", "qsort", "quick_exit", "raise", "rand", "realloc", "remainder", "remainderf",
        "remainderl", "remove", "remquo", "remquof", "remquol", "rename", "rewind", "rint", "rintf", "rintl",
        "round", "roundf", "roundl", "scalbln", "scalblnf", "scalblnl", "scalbn", "scalbnf", "scalbnl", "scanf",
        "setbuf", "setjmp", "setlocale", "setvbuf", "signal", "sin", "sinf", "sinh", "sinhf", "sinhl", "sinl",
        "snprintf", "sprintf", "sqrt", "sqrtf", "sqrtl", "srand", "sscanf", "strcat", "strchr", "strcmp", "strcoll",
        "strcpy", "strcspn", "strerror", "strftime", "strlen", "strncat", "strncmp", "strncpy", "strpbrk",
        "strrchr", "strspn", "strstr", "strtod", "strtof", "strtoimax", "strtok", "strtol", "strtold", "strtoll",
        "strtoul", "strtoull", "strtoumax", "strxfrm", "swprintf", "swscanf", "system", "tan", "tanf", "tanh",
        "tanhf", "tanhl", "tanl", "tgamma", "tgammaf", "tgammal", "thrd_create", "thrd_current", "thrd_detach",
        "thrd_equal", "thrd_exit", "thrd_join", "thrd_sleep", "thrd_yield", "time", "timespec_get", "tmpfile",
        "tmpnam", "tolower", "toupper", "towctrans", "towlower", "towupper", "trunc", "truncf", "truncl",
        "tss_create", "tss_delete", "tss_get", "tss_set", "ungetc", "ungetwc", "vfprintf", "vfscanf", "vfwprintf",
        "vfwscanf", "vprintf", "vscanf", "vsnprintf", "vsprintf", "vsscanf", "vswprintf", "vswscanf", "vwprintf",
        "vwscanf", "wcrtomb", "wcscat", "wcschr", "wcscmp", "wcscoll", "wcscpy", "wcscspn", "wcsftime", "wcslen",
        "wcsncat", "wcsncmp", "wcsncpy", "wcspbrk", "wcsrchr", "wcsrtombs", "wcsspn", "wcsstr", "wcstod", "wcstof",
        "wcstoimax", "wcstok", "wcstol", "wcstold", "wcstoll", "wcstombs", "wcstoul", "wcstoull", "wcstoumax",
        "wcsxfrm", "wctob", "wctomb", "wctrans", "wctype", "wmemchr", "wmemcmp", "wmemcpy", "wmemmove", "wmemset",
        "wprintf", "wscanf"};
    // Exact and case-sensitive: "Free" and "free_all" are not library functions.
    return functions.contains(name);
}

} // namespace CNames
