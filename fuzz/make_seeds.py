#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora in fuzz/corpus/, one folder a target, from the
worked examples of the rules: problem lines, answers, tool boxes, the layout
factors, and small WAV files good and bad. The output is the same every run.

    python3 fuzz/make_seeds.py
"""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

TWO_TERM = "00 05 02 00 05 01 00 05 03 00 00"      # 2/5 + 1/5 = 3/5
WHOLE = "00 03 02 00 00 04 02 03 02 00 00"         # 2/3 x 4 = 2 2/3
THREE_TERM = "05 02 10 03 20 07 00 20 07 00 01"    # 2/5 + 3/10 - 7/20 = 7/20
NO_SIGN = "05 02 10 03 20 07 00 20 07 09 01"       # operator code 9


def wav(rate=22050, channels=1, bits=16, frames=100, fmt=1):
    align = channels * bits // 8
    data = bytes((i * 37) & 0xFF for i in range(frames * align))
    body = (b"WAVE" + b"fmt " + struct.pack("<IHHIIHH", 16, fmt, channels, rate, rate * align, align, bits)
            + b"data" + struct.pack("<I", len(data)) + data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def seeds():
    lines20 = lambda line, end="\r\n": "".join(line + end for _ in range(20))
    yield "numbers", {
        "leading_zero": "07", "leading_blank": " 7", "trailing_blank": "7 ", "zero": "00", "empty": "",
        "thousand": "1e3", "too_big": "9e9", "past_16_bits": "4e4", "half_even_down": "2.5", "half_even_up": "3.5",
        "half_22": "22.5", "half_140": "139.5", "negative_half": "-0.5", "digits_then_text": "12abc",
        "four_digits": "0005", "factor_768": "1.2799999713897705", "factor_540": "0.8999999761581421",
        "font_43": "43.2", "full_width_digit": "１",
    }
    # The first byte: the type times two, plus one when the bytes stop at the cap.
    yield "problem_file", {
        "two_term_crlf": "\x00" + lines20(TWO_TERM), "two_term_lf": "\x00" + lines20(TWO_TERM, "\n"),
        "whole_number": chr(2 * 12) + lines20(WHOLE), "three_term": chr(2 * 20) + lines20(THREE_TERM),
        "operator_nine": chr(2 * 20) + NO_SIGN + "\r\n" + lines20(THREE_TERM),
        "byte_order_mark": "\x00\xef\xbb\xbf" + lines20(TWO_TERM),
        "cr_only": "\x00" + lines20(TWO_TERM, "\r"), "short": "\x00" + TWO_TERM + "\r\n",
        "cut_at_cap": "\x01" + "7" * 300, "blank_lines": "\x00" + "\r\n" * 20,
        "accepted_fields": "\x00" + lines20(" 0 5  2 00 05 1  00 05 03 00 00"),
    }
    yield "judging", {
        "right": "\n3\n2\n0 3 2", "not_reduced": "\n6\n4\n0 3 2", "improper": "\n3\n5\n1 3 2",
        "whole_number": "\n3\n6\n2 0 0", "not_reduced_whole": "1\n6\n4\n1 3 2", "no_message": "2\n3\n3\n1 3 2",
        "sixteen_bit_trap": "\n70000\n4\n0 3 2", "leading_zeros": "\n05\n03\n0 5 3", "empty": "\n\n\n0 5 3",
    }
    yield "tool_texts", {
        "twelve_eighteen": "12\n18\n24", "four_six": "4\n6\n9", "too_big": "9e9\n4e4\n1e3",
        "zero": "0\n12\n0", "negative": "-5\n7\n-3", "forms": " 7\n07\n7 ", "empty": "\n\n",
    }
    yield "wav_header", {
        "mono_16": wav(), "stereo_8": wav(channels=2, bits=8), "rate_1": wav(rate=1), "rate_10": wav(rate=10),
        "float": wav(fmt=3, bits=32), "cut": wav()[:60],
    }
    # type, factor, six operand numbers, answer, two factors or codes
    yield "hint_picture", {
        "same_denominator": "0 1 0 5 2 0 5 1 0 5 3 0 0", "factor_768": "0 1.28 0 5 2 0 5 1 0 5 3 0 0",
        "factor_540": "3 0.9 0 4 1 0 6 1 0 12 5 0 0", "carry": "1 1 1 5 3 2 5 4 4 5 2 0 0",
        "borrow": "7 1 3 0 0 1 5 2 1 5 3 0 0", "times_whole": "12 1 0 3 2 0 0 4 2 3 2 0 0",
        "cancelling": "14 1 0 4 3 0 9 2 0 6 1 2 3", "division": "18 1 0 4 3 0 10 9 0 6 5 2 3",
        "three_term": "21 1 1 2 3 4 5 6 0 20 9 2 3", "no_factor": "4 nan 0 3 1 0 4 1 0 12 7 0 0",
        "huge_factor": "5 1e30 1 3 1 2 4 1 3 12 7 0 0", "huge_numbers": "10 1 0 32767 32767 0 -32768 32767 0 32767 1 0 0",
    }


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    for target, files in seeds():
        folder = os.path.join(CORPUS, target)
        os.makedirs(folder)
        for name, content in files.items():
            if isinstance(content, bytes):
                data = content
            else:
                # A problem file's flag byte and byte-order mark are bytes, not characters.
                data = content.encode("latin-1" if target == "problem_file" else "utf-8")
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
