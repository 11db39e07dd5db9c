#pragma once
// ShuffleMoveOrder for the real generator, which it steps itself. The search shuffles at almost every
// position it counts, so this is where its time goes.
//
// Done draw by draw, each slot waits for its keep-or-swap draw before it knows whether the next draw is
// its swap partner or the next slot's decision: a chain of multiplies and divisions nine slots long, or
// a branch that mispredicts half the time. Instead the states of the next draws are all computed at once
// from the current one (a linear congruential generator can jump ahead by any fixed number of steps
// with one multiply-add), each one's keep-or-swap answer becomes a bit, and the slots then only walk
// along those bits. The draws taken, and so the generator's final state, are exactly those of the plain
// version; should a shuffle need more draws than were computed ahead, it finishes step by step.

#include <array>
#include <cstdint>

#include "game/Board.h"
#include "game/Random.h"

namespace quarnel {

namespace detail {

// The draw that follows a generator state: 0..32767.
constexpr std::uint32_t DrawOf(std::uint32_t state) { return (state >> 16) & 0x7FFFu; }

// draw % 100 > 50 for a draw 0..32767, with one multiply: the low 32 bits of draw * ceil(2^32 / 100)
// are (draw % 100) * ceil(2^32 / 100) plus an error below 1400, far less than one step of the remainder.
constexpr bool SwapsSlot(std::uint32_t draw) { return draw * 42949673u >= 51u * 42949673u; }

// draw % 9 for a draw 0..32767, the same way: the low 32 bits of draw * ceil(2^32 / 9) carry the
// remainder in their top bits.
constexpr std::uint32_t Mod9(std::uint32_t draw) {
  return static_cast<std::uint32_t>((std::uint64_t{draw * 477218589u} * 9u) >> 32);
}

// Jumps[n] = {m, a}: the state n + 1 draws after s is s * m + a (mod 2^32).
template <int count>
constexpr std::array<std::array<std::uint32_t, 2>, count> MakeLcgJumps() {
  std::array<std::array<std::uint32_t, 2>, count> jumps{};
  std::uint32_t m = LcgRandom::Multiplier;
  std::uint32_t a = LcgRandom::Increment;
  for (int n = 0; n < count; ++n) {
    jumps[n] = {m, a};
    m *= LcgRandom::Multiplier;
    a = a * LcgRandom::Multiplier + LcgRandom::Increment;
  }
  return jumps;
}

// The plain shuffle on a raw state, from slot `first` on; returns the state after its last draw.
inline std::uint32_t ShuffleStepwise(std::int8_t (&order)[CellCount], unsigned first, std::uint32_t state) {
  const auto next = [&state] {
    state = state * LcgRandom::Multiplier + LcgRandom::Increment;
    return DrawOf(state);
  };
  for (unsigned i = first; i < CellCount; ++i) {
    if (next() % 100u <= 50u) continue;
    unsigned j;
    do {
      j = next() % 9u;
    } while (j == i);
    const std::int8_t held = order[i];
    order[i] = order[j];
    order[j] = held;
  }
  return state;
}

// ahead: how many draws to compute in advance, 2..32. Nine slots without a rejected partner take at
// most 18; 20 leaves room for a rejection or two. Tests use small values to reach the step-by-step end.
template <int ahead>
void ShuffleLcg(std::int8_t (&order)[CellCount], LcgRandom& random) {
  static_assert(ahead >= 2 && ahead <= 32);
  static constexpr auto jumps = MakeLcgJumps<ahead>();
  const std::uint32_t start = random.State();
  std::uint32_t states[ahead];  // states[n]: the state after n + 1 draws
  std::uint32_t swapBits = 0;   // bit n: draw n (from 0) would swap the slot that takes it as decision
  // Unrolled, the jump constants become immediate operands and the loop costs nothing.
#pragma GCC unroll 32
  for (int n = 0; n < ahead; ++n) {
    states[n] = start * jumps[n][0] + jumps[n][1];
    swapBits |= static_cast<std::uint32_t>(SwapsSlot(DrawOf(states[n]))) << n;
  }

  unsigned taken = 0;  // draws used so far
#pragma GCC unroll 9
  for (unsigned i = 0; i < CellCount; ++i) {
    if (taken + 2 > ahead) {
      random.SetState(ShuffleStepwise(order, i, taken == 0 ? start : states[taken - 1]));
      return;
    }
    // Whether the slot swaps is a coin toss: no branch on it, only masks.
    const unsigned swap = (swapBits >> taken) & 1u;
    unsigned j = Mod9(DrawOf(states[taken + 1]));
    taken += 1 + swap;
    j = i ^ ((i ^ j) & (0u - swap));  // a kept slot swaps with itself
    if ((swap & static_cast<unsigned>(j == i)) != 0) [[unlikely]] {
      // The partner draw named the slot itself: draw again until it does not.
      do {
        if (taken == ahead) {
          std::uint32_t state = states[ahead - 1];
          do {
            state = state * LcgRandom::Multiplier + LcgRandom::Increment;
            j = DrawOf(state) % 9u;
          } while (j == i);
          const std::int8_t held = order[i];
          order[i] = order[j];
          order[j] = held;
          random.SetState(ShuffleStepwise(order, i + 1, state));
          return;
        }
        j = Mod9(DrawOf(states[taken]));
        ++taken;
      } while (j == i);
    }
    const std::int8_t held = order[i];
    order[i] = order[j];
    order[j] = held;
  }
  random.SetState(taken == 0 ? start : states[taken - 1]);
}

}  // namespace detail

// Shuffles order exactly as the generic ShuffleMoveOrder does with this generator.
inline void ShuffleMoveOrder(std::int8_t (&order)[CellCount], LcgRandom& random) {
  detail::ShuffleLcg<20>(order, random);
}

}  // namespace quarnel
