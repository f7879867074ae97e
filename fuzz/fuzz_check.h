#pragma once
// A fuzz target's own check: a broken property stops the run where it broke,
// as a crash the fuzzer keeps the input of.

#define CHECK(cond)                \
  do {                             \
    if (!(cond)) __builtin_trap(); \
  } while (0)
