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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Every shortcut above, and the 16-bit division of the look-ahead below, checked on every draw at compile
// time.
constexpr bool ShortcutsHoldForEveryDraw() {
  for (std::uint32_t draw = 0; draw <= 0x7FFFu; ++draw) {
    if (SwapsSlot(draw) != (draw % 100u > 50u) || Mod9(draw) != draw % 9u) return false;
    if (((draw * 5243u) >> 19) != draw / 100u) return false;
  }
  return true;
}
static_assert(ShortcutsHoldForEveryDraw());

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

#if defined(__SSE2__)
// The jumps laid out for four lanes at a time: SSE2 multiplies 32-bit lanes 0 and 2 only, so the
// multipliers of lanes 1 and 3 sit in a second vector at positions 0 and 2.
template <int count>
struct LaneJumps {
  alignas(16) std::uint32_t even[count / 4][4];
  alignas(16) std::uint32_t odd[count / 4][4];
  alignas(16) std::uint32_t add[count / 4][4];
};

template <int count>
constexpr LaneJumps<count> MakeLaneJumps() {
  constexpr auto jumps = MakeLcgJumps<count>();
  LaneJumps<count> lanes{};
  for (int v = 0; v < count / 4; ++v) {
    lanes.even[v][0] = jumps[4 * v][0];
    lanes.even[v][2] = jumps[4 * v + 2][0];
    lanes.odd[v][0] = jumps[4 * v + 1][0];
    lanes.odd[v][2] = jumps[4 * v + 3][0];
    for (int k = 0; k < 4; ++k) lanes.add[v][k] = jumps[4 * v + k][1];
  }
  return lanes;
}
#endif

// Fills states[n] with the state after n + 1 draws from start and draws[n] with that draw; returns the
// bits n for which draw n % 100 > 50.
template <int ahead>
std::uint32_t LookAhead(std::uint32_t start, std::uint32_t (&states)[ahead], std::uint16_t (&draws)[ahead]) {
#if defined(__SSE2__)
  if constexpr (ahead % 8 == 0) {
    // Eight draws per round, in 16-bit lanes; draw / 100 is (draw * 5243) >> 19 for every draw.
    static constexpr LaneJumps<ahead> jumps = MakeLaneJumps<ahead>();
    const __m128i s = _mm_set1_epi32(static_cast<int>(start));
    const __m128i low15 = _mm_set1_epi32(0x7FFF);
    std::uint32_t swapBits = 0;
    for (int round = 0; round < ahead / 8; ++round) {
      __m128i drawPairs[2];
      for (int half = 0; half < 2; ++half) {
        const int v = 2 * round + half;
        const __m128i even = _mm_mul_epu32(s, _mm_load_si128(reinterpret_cast<const __m128i*>(jumps.even[v])));
        const __m128i odd = _mm_mul_epu32(s, _mm_load_si128(reinterpret_cast<const __m128i*>(jumps.odd[v])));
        const __m128i products = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(3, 1, 2, 0)),
                                                    _mm_shuffle_epi32(odd, _MM_SHUFFLE(3, 1, 2, 0)));
        const __m128i st = _mm_add_epi32(products, _mm_load_si128(reinterpret_cast<const __m128i*>(jumps.add[v])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&states[4 * v]), st);
        drawPairs[half] = _mm_and_si128(_mm_srli_epi32(st, 16), low15);
      }
      const __m128i d = _mm_packs_epi32(drawPairs[0], drawPairs[1]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&draws[8 * round]), d);
      const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(d, _mm_set1_epi16(5243)), 3);
      const __m128i r = _mm_sub_epi16(d, _mm_mullo_epi16(q, _mm_set1_epi16(100)));
      const __m128i swaps = _mm_cmpgt_epi16(r, _mm_set1_epi16(50));
      const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(swaps, _mm_setzero_si128())));
      swapBits |= bits << (8 * round);
    }
    return swapBits;
  }
#endif
  static constexpr auto jumps = MakeLcgJumps<ahead>();
  std::uint32_t swapBits = 0;
  // Unrolled, the jump constants become immediate operands and the loop costs nothing.
#pragma GCC unroll 32
  for (int n = 0; n < ahead; ++n) {
    states[n] = start * jumps[n][0] + jumps[n][1];
    draws[n] = static_cast<std::uint16_t>(DrawOf(states[n]));
    swapBits |= static_cast<std::uint32_t>(SwapsSlot(draws[n])) << n;
  }
  return swapBits;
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
// most 18, so from 18 on only a rejection can make a shuffle run short; 24 leaves room for several.
// Tests use other values to reach the step-by-step ending and the plain look-ahead.
template <int ahead>
void ShuffleLcg(std::int8_t (&order)[CellCount], LcgRandom& random) {
  static_assert(ahead >= 2 && ahead <= 32);
  const std::uint32_t start = random.State();
  std::uint32_t states[ahead];  // states[n]: the state after n + 1 draws
  std::uint16_t draws[ahead];   // draws[n]: the draw taken from states[n]
  const std::uint32_t swapBits = LookAhead<ahead>(start, states, draws);

  const auto swapCells = [&order](unsigned i, unsigned j) {
    const std::int8_t held = order[i];
    order[i] = order[j];
    order[j] = held;
  };
  unsigned taken = 0;  // draws used so far
#pragma GCC unroll 9
  for (unsigned i = 0; i < CellCount; ++i) {
    if constexpr (ahead < 18) {
      if (taken + 2 > ahead) {
        random.SetState(ShuffleStepwise(order, i, taken == 0 ? start : states[taken - 1]));
        return;
      }
    }
    // Whether the slot swaps is a coin toss: no branch on it, only masks.
    const unsigned swap = (swapBits >> taken) & 1u;
    unsigned j = Mod9(draws[taken + 1]);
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
          swapCells(i, j);
          random.SetState(ShuffleStepwise(order, i + 1, state));
          return;
        }
        j = Mod9(draws[taken]);
        ++taken;
      } while (j == i);
      swapCells(i, j);
      // The slots left take at most two draws each; finish step by step if they might not all be here.
      if (taken + 2 * (CellCount - 1 - i) > ahead) {
        random.SetState(ShuffleStepwise(order, i + 1, states[taken - 1]));
        return;
      }
      continue;
    }
    swapCells(i, j);
  }
  random.SetState(states[taken - 1]);
}

}  // namespace detail

// Shuffles order exactly as the generic ShuffleMoveOrder does with this generator.
inline void ShuffleMoveOrder(std::int8_t (&order)[CellCount], LcgRandom& random) {
  detail::ShuffleLcg<24>(order, random);
}

}  // namespace quarnel
