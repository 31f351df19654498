#pragma once

// Where a drawer container's panel rests.
enum class DrawerState { Closed = 0, Open = 1 };
