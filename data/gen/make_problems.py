#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the 22 problem files of the fraction drill (data/mon1 ... data/mon23).

Run from anywhere:  python3 data/gen/make_problems.py  [output folder]

Each file gets 20 problems, one a line, eleven two-digit fields separated by
one blank, lines ended by CR LF. The problems are drawn at random with a fixed
seed for each type, so the same files come out every time; each candidate is kept only when
it is the kind of problem its exercise type asks for. build/mondai_check data
checks the result against the same rules independently.
"""

import math
import os
import random
import sys
from fractions import Fraction

SEED = 20240401
PROBLEMS = 20

# Exercise types in menu order, with the file each one reads.
FILES = ["mon1", "mon2", "mon3", "mon4", "mon5", "mon6", "mon7", "mon8", "mon9", "mon10", "mon11",
         "mon12", "mon17", "mon22", "mon13", "mon14", "mon18", "mon23", "mon15", "mon16", "mon20", "mon21"]

ADD, SUB, MUL, DIV = "+", "-", "*", "/"
PROPER, MIXED, NUMBER = "proper", "mixed", "number"

# op, first operand, second operand, denominators ("same"/"different"/None),
# reducing (False: never, True: always, None: either), answer class,
# whether the first operand may now and then be a whole number. The drill's
# catalogue holds the same facts; `make_problems.py --table` prints this table
# so that a test can compare the two. Types whose menu says 約分あり keep a
# fraction part in every answer, or there would be nothing to reduce.
TYPES = {
    0: (ADD, PROPER, PROPER, "same", False, "below_one", False),
    1: (ADD, MIXED, MIXED, "same", False, "whole_and_fraction", False),
    2: (ADD, MIXED, MIXED, "same", True, "has_fraction", False),
    3: (ADD, PROPER, PROPER, "different", False, "below_one", False),
    4: (ADD, PROPER, PROPER, "different", True, "below_one", False),
    5: (ADD, MIXED, MIXED, "different", True, "has_fraction", False),
    6: (SUB, PROPER, PROPER, "same", False, "below_one", False),
    7: (SUB, MIXED, MIXED, "same", False, None, True),
    8: (SUB, MIXED, MIXED, "same", True, "has_fraction", True),
    9: (SUB, PROPER, PROPER, "different", False, "below_one", False),
    10: (SUB, PROPER, PROPER, "different", True, "below_one", False),
    11: (SUB, MIXED, MIXED, "different", True, "has_fraction", True),
    12: (MUL, PROPER, NUMBER, None, None, None, False),
    13: (MUL, MIXED, NUMBER, None, None, None, True),
    14: (MUL, PROPER, PROPER, None, None, None, False),
    15: (MUL, MIXED, MIXED, None, None, None, True),
    16: (DIV, PROPER, NUMBER, None, None, None, False),
    17: (DIV, MIXED, NUMBER, None, None, None, True),
    18: (DIV, PROPER, PROPER, None, None, None, False),
    19: (DIV, MIXED, MIXED, None, None, None, True),
}

DENOMINATORS = list(range(2, 13))

# How large the numbers of a type run: the first denominator, the other
# denominators (0: any divisor of the three-term common denominator), the
# whole part of a mixed operand, a whole-number factor. The drill's problem
# maker (src/bank/problem_maker.cpp) derives the same from its catalogue;
# `--making` prints this table and the limits below so that a test can compare.
LARGEST_COMMON = 36
LARGEST_ANSWER_WHOLE = 30
LARGEST_PRODUCT_DENOMINATOR = 30
LARGEST_THREE_TERM_WHOLE = 20
LARGEST_THREE_TERM_DENOMINATOR = 40


def number_range(syurui):
    if syurui == 20:
        return (12, 0, 4, 6)
    if syurui == 21:
        return (9, 9, 4, 6)
    op, k1 = TYPES[syurui][0], TYPES[syurui][1]
    return (9 if op == DIV else 12, DENOMINATORS[-1], 2 if op in (MUL, DIV) else 4, 9 if k1 == PROPER else 6)


def proper_part(rng, den):
    """A numerator for `den` giving a proper fraction in lowest terms."""
    return rng.choice([n for n in range(1, den) if math.gcd(n, den) == 1])


def value(whole, den, num):
    return Fraction(whole) + (Fraction(num, den) if den else 0)


def mixed(r):
    """(whole, den, num) of a positive value, lowest terms, 0 0 for no fraction."""
    whole = r.numerator // r.denominator
    rest = r - whole
    return (whole, rest.denominator, rest.numerator) if rest else (whole, 0, 0)


def improper(whole, den, num):
    return (whole * den + num, den) if den else (whole, 1)


def fits(parts):
    return all(0 <= p <= 99 for p in parts)


def cancelling(op, a, b):
    """Fields 10 and 11: gcd of first denominator with second numerator and of
    first numerator with second denominator, in the product form; 1 is 0."""
    an, ad = a
    bn, bd = b if op == MUL else (b[1], b[0])
    g1, g2 = math.gcd(ad, bn), math.gcd(an, bd)
    return (0 if g1 == 1 else g1, 0 if g2 == 1 else g2)


def two_term(rng, syurui, den):
    """One candidate line (11 numbers) of a two-term type whose first operand
    has denominator `den`, or None when it is not the kind the type asks for."""
    op, k1, k2, dens, reducing, answer, first_may_be_whole = TYPES[syurui]
    multiplying = op in (MUL, DIV)
    _, other, top_whole, top_number = number_range(syurui)
    others = list(range(2, other + 1))

    # First operand.
    if first_may_be_whole and rng.random() < 0.12:
        a = (rng.randint(2, 5), 0, 0)
    elif k1 == PROPER:
        a = (0, den, proper_part(rng, den))
    else:
        a = (rng.randint(1, top_whole), den, proper_part(rng, den))

    # Second operand.
    if k2 == NUMBER:
        b = (0, 0, rng.randint(2, top_number))
    else:
        if dens == "same" and a[1]:
            d2 = a[1]
        elif dens == "different":
            d2 = rng.choice([d for d in others if d != a[1]])
        else:
            d2 = rng.choice(others)
        w2 = 0 if k2 == PROPER else rng.randint(1, top_whole)
        b = (w2, d2, proper_part(rng, d2))

    # Common denominators a child can find.
    if dens == "different" and math.lcm(a[1] or 1, b[1]) > LARGEST_COMMON:
        return None
    if op == DIV and a == b:
        return None

    va = value(*a)
    vb = b[2] if k2 == NUMBER else value(*b)
    r = {ADD: va + vb, SUB: va - vb, MUL: va * vb, DIV: va / vb}[op]
    if r <= 0:
        return None
    ans = mixed(r)
    if not fits(ans) or ans[0] > LARGEST_ANSWER_WHOLE:
        return None
    # Products and quotients stay easy to write down.
    if multiplying and ans[1] > LARGEST_PRODUCT_DENOMINATOR:
        return None

    if answer == "below_one" and r >= 1:
        return None
    if answer == "whole_and_fraction" and (r < 1 or r.denominator == 1):
        return None
    if answer == "has_fraction" and r.denominator == 1:
        return None

    # 3 2/7 - 1 2/7 leaves nothing to reduce or borrow: not worth a problem.
    if op == SUB and r.denominator == 1:
        return None

    if reducing is not None:
        common = math.lcm(a[1] or 1, b[1] or 1)
        raw = r * common  # a whole number: the result over the common denominator
        needs = math.gcd(raw.numerator, common) != 1
        if needs != reducing:
            return None

    if multiplying:
        second = (b[2], 1) if k2 == NUMBER else improper(*b)
        c = cancelling(op, improper(*a), second)
        # About half the problems cancel, the rest do not.
        if c == (0, 0) and rng.random() < 0.5:
            return None
    else:
        c = (0, 0)
    return [*a, *b, *ans, *c]


# Three-term problems: denominators drawn from the divisors of one common
# denominator, so the child can find it.
COMMON = [6, 8, 10, 12, 15, 18, 20, 24, 30, 36]


def three_term(rng, syurui, den):
    codes = (0, 1) if syurui == 20 else (2, 3)
    if syurui == 20:
        commons = [c for c in COMMON if c % den == 0]
        if not commons:
            return None
        common = rng.choice(commons)
        choices = [d for d in range(2, common + 1) if common % d == 0]
        ds = [den, rng.choice(choices), rng.choice(choices)]
    else:
        other = number_range(syurui)[1]
        ds = [den, rng.choice(range(2, other + 1)), rng.choice(range(2, other + 1))]
    if len(set(ds)) == 1:
        return None
    terms = [Fraction(proper_part(rng, d), d) for d in ds]
    ops = (rng.choice(codes), rng.choice(codes))

    def apply(x, code, y):
        return {0: x + y, 1: x - y, 2: x * y, 3: x / y}[code]

    first = apply(terms[0], ops[0], terms[1])
    if first <= 0:
        return None
    r = apply(first, ops[1], terms[2])
    if r <= 0:
        return None
    ans = mixed(r)
    if not fits(ans) or ans[0] > LARGEST_THREE_TERM_WHOLE or ans[1] > LARGEST_THREE_TERM_DENOMINATOR:
        return None
    fields = []
    for t in terms:
        fields += [t.denominator, t.numerator]
    return [*fields, *ans, *ops]


def question(syurui, line):
    return tuple(line[:6] + (line[9:] if syurui >= 20 else []))


# At most this many problems of a file may be of a rarer sort: a whole first
# operand (3 - 1 2/5) or a whole answer where one is allowed (1 2/5 + 2 3/5).
RARE = 3


def rare_sorts(syurui, line):
    if syurui >= 20:
        return set()
    sorts = set()
    if line[1] == 0 and line[2] == 0:
        sorts.add("whole first")
    if line[7] == 0:
        sorts.add("whole answer")
    return sorts


def make_file(rng, syurui):
    make = three_term if syurui >= 20 else two_term
    targets = list(range(2, number_range(syurui)[0] + 1))
    if syurui == 20:
        targets = [d for d in targets if any(c % d == 0 for c in COMMON)]
    rng.shuffle(targets)
    lines, seen, rare = [], set(), {}
    while len(lines) < PROBLEMS:
        den = targets[len(lines) % len(targets)]
        for attempt in range(5000):
            line = make(rng, syurui, den if attempt < 500 else rng.choice(targets))
            if line is None or question(syurui, line) in seen:
                continue
            sorts = rare_sorts(syurui, line)
            if any(rare.get(s, 0) >= RARE for s in sorts):
                continue
            for s in sorts:
                rare[s] = rare.get(s, 0) + 1
            seen.add(question(syurui, line))
            lines.append(line)
            break
        else:
            raise SystemExit(f"type {syurui}: no new problem found")
    if syurui >= 20:
        codes = {c for line in lines for c in line[9:]}
        want = {0, 1} if syurui == 20 else {2, 3}
        if codes != want:
            raise SystemExit(f"type {syurui}: not every operator is used")
    return lines


def print_table():
    """One line a two-term type: syurui op first second denominators reducing answer."""
    for syurui, (op, k1, k2, dens, reducing, answer, may_be_whole) in sorted(TYPES.items()):
        first = k1 + ("_or_whole" if may_be_whole else "")
        red = {None: "any", False: "never", True: "always"}[reducing]
        print(syurui, op, first, k2, dens or "any", red, answer or "any")


def print_making():
    """The limits, then one line a type: syurui first other whole number."""
    print(LARGEST_COMMON, LARGEST_ANSWER_WHOLE, LARGEST_PRODUCT_DENOMINATOR, LARGEST_THREE_TERM_WHOLE,
          LARGEST_THREE_TERM_DENOMINATOR, RARE)
    for syurui in range(len(FILES)):
        print(syurui, *number_range(syurui))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--table":
        print_table()
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--making":
        print_making()
        return
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..")
    for syurui, name in enumerate(FILES):
        # Each type draws from its own seed, so changing one type's rules
        # leaves the other files as they are.
        rng = random.Random(SEED * 100 + syurui)
        lines = make_file(rng, syurui)
        text = "".join(" ".join(f"{n:02d}" for n in line) + "\r\n" for line in lines)
        with open(os.path.join(out, name), "w", encoding="ascii", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
