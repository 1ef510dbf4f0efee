// Applies a macro to each argument of a list; used by the reflection tables to name fields once.
#pragma once

#define HL_PARENS ()
#define HL_EXPAND(...) HL_EXPAND4(HL_EXPAND4(HL_EXPAND4(HL_EXPAND4(__VA_ARGS__))))
#define HL_EXPAND4(...) HL_EXPAND3(HL_EXPAND3(HL_EXPAND3(HL_EXPAND3(__VA_ARGS__))))
#define HL_EXPAND3(...) HL_EXPAND2(HL_EXPAND2(HL_EXPAND2(HL_EXPAND2(__VA_ARGS__))))
#define HL_EXPAND2(...) HL_EXPAND1(HL_EXPAND1(HL_EXPAND1(HL_EXPAND1(__VA_ARGS__))))
#define HL_EXPAND1(...) __VA_ARGS__
#define HL_FOR_EACH(macro, ...) __VA_OPT__(HL_EXPAND(HL_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define HL_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(HL_FOR_EACH_AGAIN HL_PARENS(macro, __VA_ARGS__))
#define HL_FOR_EACH_AGAIN() HL_FOR_EACH_HELPER
