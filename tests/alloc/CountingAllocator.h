#pragma once
// The heap allocations of this test program, counted by its own global operator new (every
// form: plain, array, aligned and nothrow). Only this folder's executable replaces them.
namespace CountingAllocator {
// Allocations made since the program started.
long count();
} // namespace CountingAllocator
