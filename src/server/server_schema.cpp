// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "bank/catalogue.h"
#include "record/schema.h"
#include "record/sql_engine.h"

namespace bunsu {

namespace {

// The server's own judging of what a machine sends. A child's role may write
// its own rows with any database client, so nothing it sends is taken on
// trust: each row is checked as it arrives, and refused (SQLSTATE 23514,
// check_violation) when it is not what this program writes. An answer is
// judged again from its problem line and its three slots, the way the drill
// judges, and its verdict and mistake must be the ones found; a drill's
// score must be its first answers' points, and a drill that has ended is
// never changed. The class's figures count a finished drill once its ten
// first answers are there.
//
// The slots are read as the answer entry writes them (up to four digits,
// or nothing), so the drill's reading of a number comes down to the digits;
// a problem line is read by its bytes, field n in bytes 3n-2 and 3n-1, and
// must be a line the drill would take.
QString type_function() {
  // The function is built from the program's own catalogue, so the server and the drill agree on
  // which number means which kind of problem. The text starts empty and grows by one WHEN for each
  // catalogue entry. PL/pgSQL takes no CASE without a WHEN, so the catalogue must hold at least
  // one entry for the statement to be valid.
  QString cases;
  // The place in the catalogue is the number that drill and answer rows carry in syurui. New
  // exercises therefore belong at the end: one put in the middle would shift the numbers after it,
  // and rows already stored would be judged as another kind of problem when the set-up next
  // recounts them.
  for (int t = 0; t < exercise_count; ++t) {
    const Exercise& e = catalogue[static_cast<std::size_t>(t)];
    // The SQL side treats a NULL operation as "no such type", and an empty string is not NULL. A
    // new Operation value therefore needs its own case below, or its type would pass as a known
    // one while fitting none of the names the judging compares with.
    const char* op = "";
    // These words are compared letter for letter in bunsu_judge and bunsu_mistake. They decide how
    // many fields of the line are read, how many terms there are, which sign is shown and which
    // mistake patterns are tried, so a word changed here has to change in both functions too.
    switch (e.operation) {
      // The signs of the terms are all plus for this word. For 2/3 + 1/4 the right answer is
      // 11/12; a written 3/7 matches the sums taken across, 2 + 1 over 3 + 4, and is named
      // straight_across. Lines of this kind are read up to field 9 only.
      case Operation::add: op = "add"; break;
      // The second term counts as minus one, and the patterns for borrowing open up. For 5 1/4 - 2
      // 3/4 the fourths are 1 and 3, and 1 < 3 with 5 > 2 means a borrow. A written 3 2/4, from 5
      // - 2 and 3 - 1, is named smaller_from_larger; 2 8/4, from 1 + 10 - 3, would be borrow_ten.
      case Operation::sub: op = "sub"; break;
      // Lines for mul and div are read up to field 11, so a character that is no digit or blank in
      // field 10 or 11 refuses the line, while a line too short to reach them reads as 0. For 2
      // 1/2 x 3 1/3, right at 8 1/3, a written 6 1/6 equals 2 x 3 plus 1/2 x 1/3 and is named
      // part_by_part.
      case Operation::mul: op = "mul"; break;
      // Its operator code is 3. For 2/3 / 4/5, right at 5/6, a written 8/15 is the product of the
      // fractions as they stand and is named wrong_flip. The later search for another operation
      // leaves out multiplication here, because this pattern has already dealt with it.
      case Operation::div: op = "div"; break;
      // Three-term types take their signs from the line: field 10 stands before the second term
      // and field 11 before the third, 0 for plus and 1 for minus. For 1/2 + 1/3 - 1/4, right at
      // 7/12, a written 1/12 has the common denominator over the old numerators, 1 + 1 - 1, and is
      // named common_denominator.
      case Operation::three_add_sub: op = "three_add_sub"; break;
      // Here the codes in fields 10 and 11 are 2 for times and 3 for divided by, and the terms are
      // worked from left to right. For 1/2 / 3/4 x 2/5, right at 4/15, a written 3/20 is what
      // comes out when code 3 is changed to 2, so the first mask finds wrong_flip.
      case Operation::three_mul_div: op = "three_mul_div"; break;
    }
    // The number fills %1 first, then the two-argument call fills %2 and %3 in one pass. Entry 0,
    // if it were an addition of fractions, would give " WHEN 0 THEN op := 'add'; whole_second :=
    // false;". The leading space keeps each WHEN apart from the text before it. whole_second makes
    // bunsu_judge take the second term from field 6 alone, with no fraction part.
    cases += QStringLiteral(" WHEN %1 THEN op := '%2'; whole_second := %3;")
                 .arg(t)
                 .arg(QLatin1String(op), e.second == OperandKind::whole_number ? QStringLiteral("true")
                                                                                : QStringLiteral("false"));
  }
  // A number outside the catalogue falls to the ELSE and gives a NULL operation, which
  // bunsu_drill_fault and bunsu_judge turn into a refusal. The catalogue is frozen into the
  // function when the set-up runs. check_server() does not compare its text, so a changed
  // catalogue needs a higher server_schema_version before older servers are reported as such.
  return QStringLiteral("CREATE OR REPLACE FUNCTION bunsu_type(s INTEGER, OUT op TEXT, OUT whole_second BOOLEAN)"
                        " LANGUAGE plpgsql IMMUTABLE AS $$ BEGIN CASE s%1 ELSE op := NULL; whole_second := NULL; END CASE; END $$")
      .arg(cases);
}

// An arriving answer passes from check_answer through bunsu_answer_fault to bunsu_judge, which
// reads the fields and asks bunsu_mistake for the pattern. Order matters for the LANGUAGE sql
// functions: PostgreSQL checks their bodies on creation, so bunsu_q stands before bunsu_qm and
// bunsu_qop. CREATE OR REPLACE cannot change a result type or OUT parameters; such a change needs
// a DROP first. The trigger functions run with their owner's rights, because a child's role has no
// grant on the tables of figures.
const char* const checks_sql[] = {
    // A time as the machines write it: UTC with milliseconds, no later than a
    // day ahead of the server's clock (a machine's clock may be a little off).
    R"sql(CREATE OR REPLACE FUNCTION bunsu_time_ok(t TEXT) RETURNS BOOLEAN LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF t IS NULL OR t !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z$' THEN RETURN false; END IF;
  RETURN t::timestamptz <= now() + interval '1 day';
EXCEPTION WHEN others THEN RETURN false;
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION bunsu_day_ok(t TEXT) RETURNS BOOLEAN LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF t IS NULL OR t !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' THEN RETURN false; END IF;
  PERFORM t::date;
  RETURN true;
EXCEPTION WHEN others THEN RETURN false;
END $$)sql",
    // Field n of a problem line, by its bytes: one or two digits with blanks
    // around them, or nothing (0); NULL for anything else.
    R"sql(CREATE OR REPLACE FUNCTION bunsu_field(line TEXT, n INTEGER) RETURNS INTEGER LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  b BYTEA := convert_to(line, 'UTF8');
  v INTEGER := 0;
  digits INTEGER := 0;
  after BOOLEAN := false;
  c INTEGER;
BEGIN
  FOR i IN 3 * n - 2 .. 3 * n - 1 LOOP
    EXIT WHEN i > length(b);
    c := get_byte(b, i - 1);
    IF c = 32 OR c = 9 THEN
      after := digits > 0;
    ELSIF c BETWEEN 48 AND 57 AND NOT after THEN
      v := v * 10 + c - 48;
      digits := digits + 1;
    ELSE
      RETURN NULL;
    END IF;
  END LOOP;
  RETURN v;
END $$)sql",
    // Exact fractions for the mistake patterns: a value is a two-element
    // array, numerator and a positive denominator in lowest terms, or NULL
    // where there is none (a zero denominator, a division by 0).
    R"sql(CREATE OR REPLACE FUNCTION bunsu_q(n BIGINT, d BIGINT) RETURNS BIGINT[] LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN n IS NULL OR d IS NULL OR d = 0 THEN NULL
            ELSE ARRAY[CASE WHEN d < 0 THEN -n ELSE n END / gcd(n, d), abs(d) / gcd(n, d)] END
$$)sql",
    // whole + num/den as a mixed number reads: 0/0 is no fraction part.
    R"sql(CREATE OR REPLACE FUNCTION bunsu_qm(w BIGINT, d BIGINT, n BIGINT) RETURNS BIGINT[] LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN d = 0 THEN CASE WHEN n = 0 THEN bunsu_q(w, 1) END ELSE bunsu_q(w * d + n, d) END
$$)sql",
    // a op b for the operator codes 0 +, 1 -, 2 x, 3 /; NULL for any other.
    R"sql(CREATE OR REPLACE FUNCTION bunsu_qop(code BIGINT, a BIGINT[], b BIGINT[]) RETURNS BIGINT[] LANGUAGE sql IMMUTABLE AS $$
SELECT CASE code WHEN 0 THEN bunsu_q(a[1] * b[2] + b[1] * a[2], a[2] * b[2])
                 WHEN 1 THEN bunsu_q(a[1] * b[2] - b[1] * a[2], a[2] * b[2])
                 WHEN 2 THEN bunsu_q(a[1] * b[1], a[2] * b[2])
                 WHEN 3 THEN CASE WHEN b[1] <> 0 THEN bunsu_q(a[1] * b[2], a[2] * b[1]) END END
$$)sql",
    // Off by a little: by one or two, or in one digit of a number of two or more.
    R"sql(CREATE OR REPLACE FUNCTION bunsu_little_off(a BIGINT, b BIGINT) RETURNS BOOLEAN LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  k INTEGER := 0;
BEGIN
  IF abs(a - b) <= 2 THEN RETURN true; END IF;
  IF a < 10 OR b < 10 THEN RETURN false; END IF;
  WHILE a > 0 OR b > 0 LOOP
    IF a % 10 <> b % 10 THEN k := k + 1; END IF;
    a := a / 10;
    b := b / 10;
  END LOOP;
  RETURN k = 1;
END $$)sql",
    // The mistake a wrong, written answer shows: the drill's patterns tried in
    // the drill's order, the first that fits naming it. The terms are given as
    // written (whole, denominator, numerator), the operator codes h1 and h2 of
    // a three-term line, the right answer and the slots as numbers.
    R"sql(CREATE OR REPLACE FUNCTION bunsu_mistake(op TEXT, cnt INTEGER, ow BIGINT[], od BIGINT[], onum BIGINT[],
    h1 BIGINT, h2 BIGINT, cs BIGINT, cb BIGINT, cn BIGINT, w BIGINT, d BIGINT, n BIGINT) RETURNS TEXT
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  correct BIGINT[] := bunsu_qm(cs, cb, cn);
  val BIGINT[] := bunsu_qm(w, d, n);
  one CONSTANT BIGINT[] := ARRAY[1, 1];
  vn BIGINT[] := ARRAY[0, 0, 0]; vd BIGINT[] := ARRAY[1, 1, 1];
  codes BIGINT[];   -- the operator code before terms 2 and 3
  sg BIGINT[] := ARRAY[1, 1, 1];
  fp BIGINT[];      -- fraction parts, numerators then denominators: ARRAY[n1, d1, n2, d2]
  two BOOLEAN := cnt = 2;
  add_sub BOOLEAN := op IN ('add', 'sub', 'three_add_sub');
  mul_div BOOLEAN := op IN ('mul', 'div', 'three_mul_div');
  two_mul_div BOOLEAN := op IN ('mul', 'div');
  frac BOOLEAN[] := ARRAY[false, false, false];
  mixed BOOLEAN[] := ARRAY[false, false, false];
  whole_second BOOLEAN;
  v BIGINT[]; u BIGINT[]; a BIGINT[]; b BIGINT[]; r BIGINT[];
  tn BIGINT[]; td BIGINT[]; nn BIGINT[]; dd BIGINT[];
  cc BIGINT[];
  sw BIGINT; sn BIGINT; sd BIGINT; x BIGINT; y BIGINT; g BIGINT; dn BIGINT;
  product BIGINT; common BIGINT; differ BOOLEAN; ok BOOLEAN; changed BOOLEAN; ten BOOLEAN;
  bw BIGINT; bden BIGINT; bna BIGINT; bnb BIGINT; borrow BOOLEAN := false;
  part_right BOOLEAN; carry BIGINT;
  k INTEGER;
BEGIN
  FOR i IN 1 .. cnt LOOP
    v := bunsu_qm(ow[i], od[i], onum[i]);
    vn[i] := v[1]; vd[i] := v[2];
    frac[i] := od[i] > 0 AND onum[i] > 0;
    mixed[i] := ow[i] > 0 AND frac[i];
  END LOOP;
  codes := CASE op WHEN 'add' THEN ARRAY[0, 0] WHEN 'sub' THEN ARRAY[1, 0] WHEN 'mul' THEN ARRAY[2, 0]
                   WHEN 'div' THEN ARRAY[3, 0] ELSE ARRAY[h1, h2] END;
  IF op = 'sub' THEN sg := ARRAY[1, -1, 0]; END IF;
  IF op = 'three_add_sub' THEN
    sg := ARRAY[1, CASE WHEN h1 = 1 THEN -1 ELSE 1 END, CASE WHEN h2 = 1 THEN -1 ELSE 1 END];
  END IF;
  fp := ARRAY[CASE WHEN frac[1] THEN (bunsu_q(onum[1], od[1]))[1] ELSE 0 END,
              CASE WHEN frac[1] THEN (bunsu_q(onum[1], od[1]))[2] ELSE 1 END,
              CASE WHEN frac[2] THEN (bunsu_q(onum[2], od[2]))[1] ELSE 0 END,
              CASE WHEN frac[2] THEN (bunsu_q(onum[2], od[2]))[2] ELSE 1 END];
  whole_second := two AND NOT frac[2] AND ow[2] > 0;
  -- The written fraction part worth the right one (where the right answer has one).
  part_right := CASE WHEN d <= 0 THEN n = 0 AND cn = 0 ELSE bunsu_q(n, d) = bunsu_q(cn, cb) AND n < d END;
  carry := CASE WHEN op = 'add' THEN -1 ELSE 1 END;

  -- The right value in another form.
  IF val = correct AND d <> 0 AND n < d AND gcd(d, n) > 1 THEN RETURN 'not_reduced'; END IF;
  IF val = correct AND d <> 0 AND n >= d AND w > 0 THEN RETURN 'fraction_part_over_one'; END IF;
  IF val = correct AND d <> 0 AND n >= d THEN RETURN 'improper'; END IF;

  -- The right numbers in swapped slots, or (but for a division, where the
  -- first operand turned over gives the same value) the value upside down.
  IF correct[1] > 0 AND correct <> one
     AND ((w = 0 AND d = correct[1] AND n = correct[2]) OR (correct[1] = 1 AND w = correct[2] AND d = 0 AND n = 0)) THEN
    RETURN 'reciprocal';
  END IF;
  IF NOT (op = 'div' OR (op = 'three_mul_div' AND (h1 = 3 OR h2 = 3))) AND val IS NOT NULL AND correct[1] > 0
     AND val[1] > 0 AND correct <> one AND ARRAY[val[2], val[1]] = correct THEN
    RETURN 'reciprocal';
  END IF;

  -- Numerators and denominators taken across as they stand, the larger
  -- from the smaller.
  IF add_sub AND frac[1] AND frac[2] AND (cnt = 2 OR frac[3]) THEN
    sw := 0; sn := 0; sd := 0;
    FOR i IN 1 .. cnt LOOP
      sw := sw + sg[i] * ow[i]; sn := sn + sg[i] * onum[i]; sd := sd + sg[i] * od[i];
    END LOOP;
    sn := abs(sn); sd := abs(sd);
    IF sw >= 0 THEN
      IF sd = 0 THEN
        IF sn <> 0 AND d = 0 AND n = sn AND w = sw THEN RETURN 'straight_across'; END IF;
      ELSIF COALESCE(bunsu_qm(sw, sd, sn) = val AND val <> correct, false) THEN
        RETURN 'straight_across';
      END IF;
    END IF;
  END IF;

  -- A common denominator, the numerators left as they were or only some made to match;
  -- never a fraction part written as the answer's.
  IF add_sub AND od[1] > 0 AND od[2] > 0 AND (cnt = 2 OR od[3] > 0) AND NOT (cb <> 0 AND d = cb AND n = cn) THEN
    product := 1; common := 1; sw := 0; differ := false;
    FOR i IN 1 .. cnt LOOP
      differ := differ OR od[i] <> od[1];
      product := product * od[i];
      common := common / gcd(common, od[i]) * od[i];
      sw := sw + sg[i] * ow[i];
    END LOOP;
    IF differ THEN
      FOREACH dn IN ARRAY ARRAY[common, product, d] LOOP
        CONTINUE WHEN dn <= 0;
        ok := true;
        FOR i IN 1 .. cnt LOOP ok := ok AND dn % od[i] = 0; END LOOP;
        CONTINUE WHEN NOT ok;
        y := 0;
        FOR i IN 1 .. cnt LOOP y := y + sg[i] * onum[i] * (dn / od[i]); END LOOP;
        FOR scaled IN 0 .. (1 << cnt) - 2 LOOP
          x := 0;
          FOR i IN 1 .. cnt LOOP
            x := x + sg[i] * onum[i] * CASE WHEN (scaled >> (i - 1)) & 1 = 1 THEN dn / od[i] ELSE 1 END;
          END LOOP;
          CONTINUE WHEN x = y OR x <= 0;
          IF d = dn AND n = x THEN RETURN 'common_denominator'; END IF;
          IF sw >= 0 AND COALESCE(bunsu_qm(sw, dn, x) = val AND val <> correct, false) THEN
            RETURN 'common_denominator';
          END IF;
        END LOOP;
      END LOOP;
    END IF;
  END IF;

  -- A subtraction of mixed numbers whose first fraction part is the
  -- smaller, over the common denominator; the borrowed one counted as ten.
  IF op = 'sub' AND frac[1] AND frac[2] THEN
    bden := od[1] / gcd(od[1], od[2]) * od[2];
    bna := onum[1] * (bden / od[1]);
    bnb := onum[2] * (bden / od[2]);
    borrow := bna < bnb AND ow[1] > ow[2];
  END IF;
  ten := borrow AND bna + 10 > bnb;
  IF borrow AND NOT (ten AND w = ow[1] - 1 - ow[2] AND d = bden AND n = bna + 10 - bnb)
     AND COALESCE(bunsu_qm(ow[1] - ow[2], bden, bnb - bna) = val AND val <> correct, false) THEN
    RETURN 'smaller_from_larger';
  END IF;

  -- The fraction right, the whole part off by the carry or the borrow.
  IF two AND cb <> 0 AND ((op = 'add' AND fp[1] * fp[4] + fp[3] * fp[2] >= fp[2] * fp[4])
                          OR (op = 'sub' AND fp[1] * fp[4] < fp[3] * fp[2])) THEN
    IF part_right AND w = cs + carry THEN
      RETURN 'whole_slip';
    END IF;
  END IF;

  IF ten AND COALESCE(bunsu_qm(ow[1] - 1 - ow[2], bden, bna + 10 - bnb) = val AND val <> correct, false) THEN
    RETURN 'borrow_ten';
  END IF;

  -- Whole minus mixed: the fraction part brought down as it stood.
  IF op = 'sub' AND NOT frac[1] AND frac[2] AND ow[1] > ow[2]
     AND COALESCE(bunsu_qop(0, ARRAY[ow[1] - ow[2], 1], ARRAY[fp[3], fp[4]]) = val AND val <> correct, false) THEN
    RETURN 'whole_minus_mixed';
  END IF;

  -- Mixed numbers multiplied or divided part by part, or only the whole part.
  IF two_mul_div AND mixed[1] AND mixed[2]
     AND COALESCE(bunsu_qop(0, bunsu_qop(codes[1], ARRAY[ow[1], 1], ARRAY[ow[2], 1]),
                            bunsu_qop(codes[1], ARRAY[fp[1], fp[2]], ARRAY[fp[3], fp[4]])) = val AND val <> correct, false) THEN
    RETURN 'part_by_part';
  END IF;
  IF two_mul_div AND ((mixed[1] AND NOT frac[2] AND ow[2] > 0
                       AND COALESCE(bunsu_qop(0, bunsu_qop(codes[1], ARRAY[ow[1], 1], ARRAY[ow[2], 1]), ARRAY[fp[1], fp[2]])
                                    = val AND val <> correct, false))
                      OR (NOT frac[1] AND ow[1] > 0 AND mixed[2]
                       AND COALESCE(bunsu_qop(0, bunsu_qop(codes[1], ARRAY[ow[1], 1], ARRAY[ow[2], 1]), ARRAY[fp[3], fp[4]])
                                    = val AND val <> correct, false))) THEN
    RETURN 'whole_part_only';
  END IF;

  -- A mixed number turned into an improper fraction wrongly.
  IF two_mul_div THEN
    FOR i IN 1 .. 2 LOOP
      CONTINUE WHEN NOT mixed[i];
      FOREACH u SLICE 1 IN ARRAY ARRAY[bunsu_q(ow[i] + onum[i], od[i]), bunsu_q(ow[i] * onum[i] + od[i], od[i]),
                               bunsu_q(ow[i] * od[i] + onum[i], ow[i] * od[i])] LOOP
        CONTINUE WHEN u = ARRAY[vn[i], vd[i]];
        a := CASE WHEN i = 1 THEN u ELSE ARRAY[vn[1], vd[1]] END;
        b := CASE WHEN i = 2 THEN u ELSE ARRAY[vn[2], vd[2]] END;
        IF COALESCE(bunsu_qop(codes[1], a, b) = val AND val <> correct, false) THEN RETURN 'mixed_conversion'; END IF;
      END LOOP;
    END LOOP;
  END IF;

  -- A fraction and a whole number: the whole number taken to the denominator.
  a := ARRAY[vn[1], vd[1]];
  IF op = 'mul' AND whole_second
     AND COALESCE((a = val AND val <> correct)
                  OR (bunsu_qop(3, a, ARRAY[ow[2], 1]) = val AND val <> correct), false) THEN
    RETURN 'whole_times_denominator';
  END IF;
  IF op = 'div' AND whole_second
     AND COALESCE((a = val AND val <> correct)
                  OR (d > 0 AND d * ow[2] = od[1] AND bunsu_qop(2, a, ARRAY[ow[2], 1]) = val AND val <> correct), false) THEN
    RETURN 'whole_divides_denominator';
  END IF;

  -- Division: multiplied as it stands, the first turned over, or both;
  -- in three terms one division or both worked as multiplications.
  IF op = 'div' AND vn[1] > 0 AND vn[2] > 0 THEN
    FOREACH u SLICE 1 IN ARRAY ARRAY[bunsu_q(vn[1] * vn[2], vd[1] * vd[2]), bunsu_q(vd[1] * vn[2], vn[1] * vd[2]),
                             bunsu_q(vd[1] * vd[2], vn[1] * vn[2])] LOOP
      IF COALESCE(u = val AND val <> correct, false) THEN RETURN 'wrong_flip'; END IF;
    END LOOP;
  END IF;
  IF op = 'three_mul_div' THEN
    FOR mask IN 1 .. 3 LOOP
      cc := codes; changed := false;
      FOR j IN 1 .. 2 LOOP
        IF (mask >> (j - 1)) & 1 = 1 AND cc[j] = 3 THEN cc[j] := 2; changed := true; END IF;
      END LOOP;
      IF changed AND COALESCE(bunsu_qop(cc[2], bunsu_qop(cc[1], ARRAY[vn[1], vd[1]], ARRAY[vn[2], vd[2]]),
                                        ARRAY[vn[3], vd[3]]) = val AND val <> correct, false) THEN
        RETURN 'wrong_flip';
      END IF;
    END LOOP;
  END IF;

  -- A multiplication worked over a common denominator, as an addition is.
  IF op = 'mul' AND NOT whole_second AND od[1] > 0 AND od[2] > 0 THEN
    dn := od[1] / gcd(od[1], od[2]) * od[2];
    IF d = dn AND COALESCE(bunsu_q((ow[1] * od[1] + onum[1]) * (dn / od[1]) * (ow[2] * od[2] + onum[2]) * (dn / od[2]), dn)
                           = val AND val <> correct, false) THEN
      RETURN 'denominator_kept';
    END IF;
  END IF;

  -- Two numerators (or two denominators) cancelled against each other, in
  -- the product the answer is worked from, each divisor turned over.
  IF mul_div THEN
    nn := ARRAY[1, 1, 1]; dd := ARRAY[1, 1, 1]; ok := true;
    FOR i IN 1 .. cnt LOOP
      x := CASE WHEN od[i] > 0 THEN ow[i] * od[i] + onum[i] ELSE ow[i] END;
      y := CASE WHEN od[i] > 0 THEN od[i] ELSE 1 END;
      IF i > 1 AND codes[i - 1] = 3 THEN nn[i] := y; dd[i] := x; ELSE nn[i] := x; dd[i] := y; END IF;
      IF nn[i] <= 0 OR dd[i] <= 0 THEN ok := false; END IF;
    END LOOP;
    IF ok THEN
      FOR i IN 1 .. cnt LOOP
        FOR j IN i + 1 .. cnt LOOP
          FOR side IN 1 .. 2 LOOP
            tn := nn; td := dd;
            IF side = 1 THEN
              g := gcd(nn[i], nn[j]);
              CONTINUE WHEN g <= 1;
              tn[i] := tn[i] / g; tn[j] := tn[j] / g;
            ELSE
              g := gcd(dd[i], dd[j]);
              CONTINUE WHEN g <= 1;
              td[i] := td[i] / g; td[j] := td[j] / g;
            END IF;
            IF COALESCE(bunsu_q(tn[1] * tn[2] * tn[3], td[1] * td[2] * td[3]) = val AND val <> correct, false) THEN
              RETURN 'cancel_same_side';
            END IF;
          END LOOP;
        END LOOP;
      END LOOP;
    END IF;
  END IF;

  -- The fraction right, the whole part left out.
  IF cs > 0 AND cb > 0 AND w = 0 AND part_right THEN
    RETURN 'whole_dropped';
  END IF;

  -- Another of + - x / worked (a division multiplied is the turning over forgotten).
  IF two THEN
    FOR code IN 0 .. 3 LOOP
      CONTINUE WHEN code = codes[1] OR (codes[1] = 3 AND code = 2);
      v := bunsu_qop(code, ARRAY[vn[1], vd[1]], ARRAY[vn[2], vd[2]]);
      IF v[1] > 0 AND COALESCE(v = val AND val <> correct, false) THEN RETURN 'wrong_operation'; END IF;
    END LOOP;
  ELSE
    FOR mask IN 1 .. 3 LOOP
      cc := codes; changed := false;
      FOR j IN 1 .. 2 LOOP
        CONTINUE WHEN (mask >> (j - 1)) & 1 = 0;
        IF cc[j] IN (0, 1) THEN cc[j] := 1 - cc[j];
        ELSIF cc[j] = 2 THEN cc[j] := 3;
        ELSE CONTINUE;
        END IF;
        changed := true;
      END LOOP;
      CONTINUE WHEN NOT changed;
      v := bunsu_qop(cc[2], bunsu_qop(cc[1], ARRAY[vn[1], vd[1]], ARRAY[vn[2], vd[2]]), ARRAY[vn[3], vd[3]]);
      IF v[1] > 0 AND COALESCE(v = val AND val <> correct, false) THEN RETURN 'wrong_operation'; END IF;
    END LOOP;
  END IF;

  -- One number off by a little.
  k := 0; ok := true;
  IF w <> cs THEN k := k + 1; ok := bunsu_little_off(w, cs); END IF;
  IF d <> cb THEN k := k + 1; ok := bunsu_little_off(d, cb); END IF;
  IF n <> cn THEN k := k + 1; ok := bunsu_little_off(n, cn); END IF;
  IF k = 1 AND ok THEN RETURN 'one_slot'; END IF;
  RETURN 'other';
END $$)sql",
    // The judging of one answer: the verdict as the drill finds it, the
    // mistake its pattern shows, the problem as the record writes it and
    // its right answer; or, in `fault`, why the row is no answer this
    // program gives.
    R"sql(CREATE OR REPLACE FUNCTION bunsu_judge(s INTEGER, line TEXT, ww TEXT, wd TEXT, wn TEXT,
    OUT fault TEXT, OUT verdict TEXT, OUT mistake TEXT, OUT problem TEXT, OUT cs BIGINT, OUT cb BIGINT, OUT cn BIGINT)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t RECORD;
  f BIGINT[] := array_fill(0::BIGINT, ARRAY[11]);
  reads INTEGER;
  three BOOLEAN;
  mon BIGINT[];
  h1 BIGINT := 0;
  h2 BIGINT := 0;
  w BIGINT; d BIGINT; n BIGINT;
  cnt INTEGER;
  ow BIGINT[]; od BIGINT[]; onum BIGINT[];
  cvn BIGINT; cvd BIGINT;
  signs TEXT[] := ARRAY['＋', '－', '×', '÷'];
  parts TEXT[] := ARRAY[]::TEXT[];
  part TEXT;
BEGIN
  SELECT * INTO t FROM bunsu_type(s);
  IF t.op IS NULL THEN fault := 'その問題の種類はありません'; RETURN; END IF;
  three := t.op IN ('three_add_sub', 'three_mul_div');
  -- The line as the drill takes it: only the fields the type reads.
  reads := CASE WHEN three OR t.op IN ('mul', 'div') THEN 11 ELSE 9 END;
  FOR i IN 1 .. reads LOOP
    f[i] := bunsu_field(line, i);
    IF f[i] IS NULL THEN fault := format('問題の行の %s 番目の欄が数字ではありません', i); RETURN; END IF;
  END LOOP;
  IF f = array_fill(0::BIGINT, ARRAY[11]) THEN fault := '問題の行がすべて00です'; RETURN; END IF;
  IF three THEN
    IF f[1] = 0 OR f[3] = 0 OR f[5] = 0 THEN fault := '問題の行に分母が00の分数があります'; RETURN; END IF;
    -- The file writes each fraction denominator first.
    mon := ARRAY[f[2], f[1], f[4], f[3], f[6], f[5]];
    h1 := f[10];
    h2 := f[11];
    cnt := 3;
    ow := ARRAY[0, 0, 0];
    od := ARRAY[mon[2], mon[4], mon[6]];
    onum := ARRAY[mon[1], mon[3], mon[5]];
  ELSE
    mon := f[1:6];
    IF t.op IN ('mul', 'div') THEN h1 := f[10]; h2 := f[11]; END IF;
    cnt := 2;
    IF t.whole_second THEN
      ow := ARRAY[mon[1], mon[6]]; od := ARRAY[mon[2], 0]; onum := ARRAY[mon[3], 0];
    ELSE
      ow := ARRAY[mon[1], mon[4]]; od := ARRAY[mon[2], mon[5]]; onum := ARRAY[mon[3], mon[6]];
    END IF;
    FOR i IN 1 .. 2 LOOP
      IF ow[i] = 0 AND od[i] = 0 AND onum[i] = 0 THEN fault := format('問題の行に %s つめの数がありません', i); RETURN; END IF;
      IF od[i] = 0 AND onum[i] <> 0 THEN fault := '問題の行に分母が00の分数があります'; RETURN; END IF;
    END LOOP;
  END IF;
  IF f[8] = 0 AND f[9] <> 0 THEN fault := '問題の行の答えの分母が00です'; RETURN; END IF;
  cs := f[7]; cb := f[8]; cn := f[9];
  -- The slots as the answer entry fills them.
  IF COALESCE(ww !~ '^[0-9]{0,4}$' OR wd !~ '^[0-9]{0,4}$' OR wn !~ '^[0-9]{0,4}$', true) THEN
    fault := '答えのらんに、4けたまでの数字ではないものがあります'; RETURN;
  END IF;
  w := COALESCE(NULLIF(ww, '')::BIGINT, 0);
  d := COALESCE(NULLIF(wd, '')::BIGINT, 0);
  n := COALESCE(NULLIF(wn, '')::BIGINT, 0);

  -- The problem as a person reads it.
  FOR i IN 1 .. cnt LOOP
    IF i > 1 THEN
      parts := parts || CASE WHEN three THEN COALESCE(signs[(CASE WHEN i = 2 THEN h1 ELSE h2 END) + 1], '')
                             ELSE signs[CASE t.op WHEN 'add' THEN 1 WHEN 'sub' THEN 2 WHEN 'mul' THEN 3 ELSE 4 END] END;
    END IF;
    part := CASE WHEN ow[i] <> 0 OR od[i] = 0 THEN ow[i]::TEXT ELSE '' END;
    IF od[i] <> 0 THEN part := part || CASE WHEN part <> '' THEN ' ' ELSE '' END || onum[i] || '/' || od[i]; END IF;
    parts := parts || part;
  END LOOP;
  problem := array_to_string(parts, ' ');

  -- The verdict, as the drill judges: the two ratios of "not reduced"
  -- compared in single precision; an improper fraction or a whole number
  -- over a denominator only when it is worth the right answer exactly.
  IF cb = 0 THEN cvn := cs; cvd := 1; ELSE cvn := cs * cb + cn; cvd := cb; END IF;
  IF w = cs AND d = cb AND n = cn THEN
    verdict := 'right';
  ELSIF cb <> 0 AND cn <> 0 AND w = cs AND (d::FLOAT8 / cb)::FLOAT4 = (n::FLOAT8 / cn)::FLOAT4 AND n < d THEN
    verdict := 'not_reduced';
  ELSIF d <> 0 AND d < n AND (w * d + n) * cvd = cvn * d THEN
    verdict := CASE WHEN n % d = 0 THEN 'whole_number' ELSE 'improper' END;
  ELSE
    verdict := 'wrong';
  END IF;

  IF verdict = 'right' THEN mistake := 'none'; RETURN; END IF;
  IF ww = '' AND wd = '' AND wn = '' THEN mistake := 'blank'; RETURN; END IF;
  mistake := bunsu_mistake(t.op, cnt, ow, od, onum, h1, h2, cs, cb, cn, w, d, n);
END $$)sql",
    // Why a drill row is none this program writes; NULL when it is sound.
    R"sql(CREATE OR REPLACE FUNCTION bunsu_drill_fault(d drill) RETURNS TEXT LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF (bunsu_type(d.syurui)).op IS NULL THEN RETURN format('問題の種類 %s はありません', d.syurui); END IF;
  IF NOT bunsu_time_ok(d.started_at) THEN RETURN '始めた時刻が読めません'; END IF;
  IF NOT bunsu_day_ok(d.day) THEN RETURN '始めた日が読めません'; END IF;
  IF (d.ended_at IS NULL) <> (d.ending IS NULL) THEN RETURN '終わった時刻と終わり方は、そろって書かれます'; END IF;
  IF d.ended_at IS NOT NULL AND NOT bunsu_time_ok(d.ended_at) THEN RETURN '終わった時刻が読めません'; END IF;
  IF d.ending IS NOT NULL AND d.ending NOT IN ('finished', 'back_to_menu', 'ended', 'closed') THEN
    RETURN format('終わり方「%s」はありません', d.ending);
  END IF;
  IF d.score IS NOT NULL AND (d.score < 0 OR d.score > 100 OR d.score % 10 <> 0) THEN
    RETURN format('点 %s はありません', d.score);
  END IF;
  IF d.ending = 'finished' AND d.score IS NULL THEN RETURN '終わりまでしたドリルに点がありません'; END IF;
  RETURN NULL;
END $$)sql",
    // Why an answer row is none this program writes; NULL when it is sound.
    R"sql(CREATE OR REPLACE FUNCTION bunsu_answer_fault(a answer, drill_syurui INTEGER) RETURNS TEXT LANGUAGE plpgsql STABLE AS $$
DECLARE
  j RECORD;
  help_key CONSTANT TEXT := '(first_hint|further_hint|divisors|multiples|once_more|back_to_menu|end)';
BEGIN
  IF drill_syurui IS NULL THEN RETURN 'この答えのドリルがありません'; END IF;
  IF a.syurui <> drill_syurui THEN RETURN '答えの問題の種類がドリルとちがいます'; END IF;
  IF a.position NOT BETWEEN 1 AND 10 THEN RETURN format('%s 問目はありません', a.position); END IF;
  IF a.redo NOT IN (0, 1) THEN RETURN 'やりなおしの印は 0 か 1 です'; END IF;
  IF a.think_ms < 0 THEN RETURN '考えた時間がマイナスです'; END IF;
  IF a.tokuten NOT BETWEEN 0 AND 10 THEN RETURN format('とくてん %s はありません', a.tokuten); END IF;
  IF NOT bunsu_time_ok(a.judged_at) THEN RETURN '答えた時刻が読めません'; END IF;
  IF a.help !~ ('^(' || help_key || '(,' || help_key || ')*)?$') THEN RETURN '開いたヒントの名前が読めません'; END IF;
  SELECT * INTO j FROM bunsu_judge(a.syurui, a.problem_line, a.written_whole, a.written_den, a.written_num);
  IF j.fault IS NOT NULL THEN RETURN j.fault; END IF;
  IF (a.correct_whole, a.correct_den, a.correct_num) <> (j.cs, j.cb, j.cn) THEN RETURN '正しい答えが問題の行とちがいます'; END IF;
  IF a.problem <> j.problem THEN RETURN '問題が問題の行とちがいます'; END IF;
  IF a.verdict <> j.verdict THEN RETURN format('判定が「%s」と送られましたが、答えは「%s」です', a.verdict, j.verdict); END IF;
  IF a.mistake <> j.mistake THEN RETURN format('まちがいのかたちが「%s」と送られましたが、答えは「%s」です', a.mistake, j.mistake); END IF;
  RETURN NULL;
END $$)sql",
    R"sql(CREATE TABLE IF NOT EXISTS counted_drill (uuid TEXT PRIMARY KEY))sql",
    // A finished drill counts in the figures once, when its ten first
    // answers are there (its end may come before them, or after).
    R"sql(CREATE OR REPLACE FUNCTION tally_finished(d drill) RETURNS VOID LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp AS $$
BEGIN
  IF d.ending IS DISTINCT FROM 'finished'
     OR (SELECT COUNT(*) FROM answer WHERE drill_uuid = d.uuid AND redo = 0) < 10 THEN RETURN; END IF;
  INSERT INTO counted_drill VALUES (d.uuid) ON CONFLICT DO NOTHING;
  IF NOT FOUND THEN RETURN; END IF;
  INSERT INTO class_cell AS c (login, syurui, drills, best, last, last_started)
   VALUES (COALESCE(d.login, ''), d.syurui, 1, d.score, d.score, d.started_at)
   ON CONFLICT (login, syurui) DO UPDATE SET drills = c.drills + 1, best = GREATEST(c.best, EXCLUDED.best),
    last = CASE WHEN c.last_started IS NULL OR EXCLUDED.last_started >= c.last_started THEN EXCLUDED.last ELSE c.last END,
    last_started = GREATEST(c.last_started, EXCLUDED.last_started);
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION check_drill() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp AS $$
DECLARE
  why TEXT;
  p INTEGER;
  r INTEGER;
BEGIN
  IF TG_OP = 'UPDATE' THEN
    -- An end is written once; a drill that has ended is never changed.
    IF OLD.ended_at IS NOT NULL OR OLD.ending IS NOT NULL THEN
      IF NEW IS DISTINCT FROM OLD THEN
        RAISE EXCEPTION 'このドリルはもう終わっているので、書きかえられません' USING ERRCODE = 'check_violation';
      END IF;
      RETURN NEW;
    END IF;
    IF (NEW.uuid, NEW.syurui, NEW.started_at, NEW.day) IS DISTINCT FROM (OLD.uuid, OLD.syurui, OLD.started_at, OLD.day)
       OR NEW.login IS DISTINCT FROM OLD.login THEN
      RAISE EXCEPTION 'ドリルの始まりは書きかえられません' USING ERRCODE = 'check_violation';
    END IF;
  END IF;
  why := bunsu_drill_fault(NEW);
  IF why IS NOT NULL THEN
    RAISE EXCEPTION 'このドリルは受けとれません: %', why USING ERRCODE = 'check_violation';
  END IF;
  IF NEW.ending = 'finished' THEN
    -- The score is ten points for each first answer that is right: the
    -- answers here already bound it, the rest may still come.
    SELECT COUNT(*), COUNT(*) FILTER (WHERE verdict = 'right') INTO p, r
      FROM answer WHERE drill_uuid = NEW.uuid AND redo = 0;
    IF NEW.score < 10 * r OR NEW.score > 10 * (r + 10 - p) THEN
      RAISE EXCEPTION 'ドリルの点 % が、答えの点と合いません', NEW.score USING ERRCODE = 'check_violation';
    END IF;
  END IF;
  RETURN NEW;
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION check_answer() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp AS $$
DECLARE
  d drill;
  why TEXT;
  p INTEGER;
  r INTEGER;
BEGIN
  IF TG_OP = 'UPDATE' THEN
    RAISE EXCEPTION '答えは、あとから書きかえられません' USING ERRCODE = 'check_violation';
  END IF;
  SELECT * INTO d FROM drill WHERE uuid = NEW.drill_uuid;
  why := bunsu_answer_fault(NEW, d.syurui);
  IF why IS NOT NULL THEN
    RAISE EXCEPTION 'この答えは受けとれません: %', why USING ERRCODE = 'check_violation';
  END IF;
  -- The same row sent again is left to the insert's own ON CONFLICT.
  IF NEW.redo = 0 AND NOT EXISTS (SELECT 1 FROM answer WHERE uuid = NEW.uuid) THEN
    IF EXISTS (SELECT 1 FROM answer WHERE drill_uuid = NEW.drill_uuid AND redo = 0 AND position = NEW.position) THEN
      RAISE EXCEPTION 'このドリルの % 問目の1回目の答えは、もうあります', NEW.position USING ERRCODE = 'check_violation';
    END IF;
    IF d.ending = 'finished' THEN
      SELECT COUNT(*) + 1, COUNT(*) FILTER (WHERE verdict = 'right') + CASE WHEN NEW.verdict = 'right' THEN 1 ELSE 0 END
        INTO p, r FROM answer WHERE drill_uuid = NEW.drill_uuid AND redo = 0;
      IF d.score < 10 * r OR d.score > 10 * (r + 10 - p) THEN
        RAISE EXCEPTION 'ドリルの点 % が、答えの点と合いません', d.score USING ERRCODE = 'check_violation';
      END IF;
    END IF;
  END IF;
  RETURN NEW;
END $$)sql",
};

// After the migrations: the groups (when missing), the checks, the rights
// and the policies, each statement safe to run again.
QStringList security() {
  // SET LOCAL lasts until the end of the transaction and does nothing outside one, so the caller
  // must have begun it. It comes first because the recount further down judges every stored answer
  // again, which can outlast a statement timeout set for the connection. The server_schema table
  // is made early, as the grants and the version written at the end both name it.
  QStringList out{QStringLiteral("SET LOCAL statement_timeout = 0"),
                  QStringLiteral("CREATE TABLE IF NOT EXISTS server_schema (version INTEGER NOT NULL)"), type_function()};
  // The functions have to exist before CREATE TRIGGER names them. They hold Japanese messages and
  // the signs of the problem text; read as anything but UTF-8, the signs would differ from those
  // sent and sound answers would be refused. Answers and a drill's end may come in either order,
  // so the score is held to what is still possible: with four first answers in, three of them
  // right, it must lie between 30 and 90.
  for (const char* sql : checks_sql) out << QString::fromUtf8(sql);
  // Groups come before the grants and policies that name them, tables before their triggers.
  // Dropping a trigger locks its table until the commit, so no row slips in between the recount
  // and the end of the set-up. The recount is stricter than the triggers: ten first answers with
  // seven right count only with a score of 70. A new table of figures needs its own REVOKE, GRANT,
  // row level security and policy here, and a place in the TRUNCATE and the recount.
  return out + QStringList{
      QStringLiteral("DO $$ BEGIN"
                     " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'bunsu_child') THEN CREATE ROLE bunsu_child NOLOGIN; END IF;"
                     " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'bunsu_teacher') THEN CREATE ROLE bunsu_teacher NOLOGIN; END IF;"
                     " END $$"),
      // The classes: a teacher reads the children of the classes the teacher
      // is a member of, and no one else's. Made by the database's owner.
      QStringLiteral("CREATE TABLE IF NOT EXISTS school_class (name TEXT PRIMARY KEY CHECK (name <> ''))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS class_child (class_name TEXT NOT NULL REFERENCES school_class"
                     " ON UPDATE CASCADE ON DELETE CASCADE, login TEXT NOT NULL, PRIMARY KEY (class_name, login))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS class_teacher (class_name TEXT NOT NULL REFERENCES school_class"
                     " ON UPDATE CASCADE ON DELETE CASCADE, login TEXT NOT NULL, PRIMARY KEY (class_name, login))"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS class_child_by_login ON class_child (login)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS class_teacher_by_login ON class_teacher (login)"),
      // The class's figures, kept as the rows arrive, so the class window
      // reads a row per child and type instead of every answer of the year.
      QStringLiteral("CREATE TABLE IF NOT EXISTS class_cell (login TEXT NOT NULL, syurui INTEGER NOT NULL,"
                     " drills INTEGER NOT NULL DEFAULT 0, best INTEGER, last INTEGER, last_started TEXT,"
                     " first_tries INTEGER NOT NULL DEFAULT 0, first_right INTEGER NOT NULL DEFAULT 0,"
                     " PRIMARY KEY (login, syurui))"),
      // The latest answer of each child and type, so the window's "last
      // answer" is read from the class's own rows.
      QStringLiteral("ALTER TABLE class_cell ADD COLUMN IF NOT EXISTS last_judged TEXT"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS class_mistake (day TEXT NOT NULL, mistake TEXT NOT NULL, login TEXT NOT NULL,"
                     " count INTEGER NOT NULL, PRIMARY KEY (day, mistake, login))"),
      // The latest answer of each child with each mistake: the class window's
      // example, found without a look through the answers.
      QStringLiteral("CREATE TABLE IF NOT EXISTS class_example (login TEXT NOT NULL, mistake TEXT NOT NULL,"
                     " judged_at TEXT NOT NULL, answer_uuid TEXT NOT NULL, PRIMARY KEY (login, mistake))"),
      // The class window reads a class's mistakes of the last weeks: by child, then day.
      QStringLiteral("CREATE INDEX IF NOT EXISTS class_mistake_by_login ON class_mistake (login, day)"),
      QStringLiteral("CREATE OR REPLACE FUNCTION tally_answer() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
                     " SET search_path = public, pg_temp AS $$"
                     " DECLARE who TEXT;"
                     " BEGIN"
                     "  SELECT COALESCE(login, '') INTO who FROM drill WHERE uuid = NEW.drill_uuid;"
                     "  IF NEW.redo = 0 THEN"
                     "   INSERT INTO class_cell AS c (login, syurui, first_tries, first_right, last_judged)"
                     "    VALUES (COALESCE(who, ''), NEW.syurui, 1, CASE WHEN NEW.verdict = 'right' THEN 1 ELSE 0 END, NEW.judged_at)"
                     "    ON CONFLICT (login, syurui) DO UPDATE"
                     "    SET first_tries = c.first_tries + 1, first_right = c.first_right + EXCLUDED.first_right,"
                     "     last_judged = GREATEST(c.last_judged, EXCLUDED.last_judged);"
                     "  ELSE"
                     "   INSERT INTO class_cell AS c (login, syurui, last_judged) VALUES (COALESCE(who, ''), NEW.syurui, NEW.judged_at)"
                     "    ON CONFLICT (login, syurui) DO UPDATE SET last_judged = GREATEST(c.last_judged, EXCLUDED.last_judged);"
                     "  END IF;"
                     "  IF NEW.mistake <> 'none' THEN"
                     "   INSERT INTO class_mistake AS m (day, mistake, login, count)"
                     "    VALUES (left(NEW.judged_at, 10), NEW.mistake, COALESCE(who, ''), 1)"
                     "    ON CONFLICT (day, mistake, login) DO UPDATE SET count = m.count + 1;"
                     "   INSERT INTO class_example AS e (login, mistake, judged_at, answer_uuid)"
                     "    VALUES (COALESCE(who, ''), NEW.mistake, NEW.judged_at, NEW.uuid)"
                     "    ON CONFLICT (login, mistake) DO UPDATE SET judged_at = EXCLUDED.judged_at, answer_uuid = EXCLUDED.answer_uuid"
                     "    WHERE (EXCLUDED.judged_at, EXCLUDED.answer_uuid) > (e.judged_at, e.answer_uuid);"
                     "  END IF;"
                     "  IF NEW.redo = 0 THEN PERFORM tally_finished(d) FROM drill d WHERE d.uuid = NEW.drill_uuid; END IF;"
                     "  RETURN NULL;"
                     " END $$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION tally_drill() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
                     " SET search_path = public, pg_temp AS $$"
                     " BEGIN"
                     "  PERFORM tally_finished(NEW);"
                     "  RETURN NULL;"
                     " END $$"),
      QStringLiteral("DROP TRIGGER IF EXISTS check_answer ON answer"),
      QStringLiteral("CREATE TRIGGER check_answer BEFORE INSERT OR UPDATE ON answer FOR EACH ROW EXECUTE FUNCTION check_answer()"),
      QStringLiteral("DROP TRIGGER IF EXISTS check_drill ON drill"),
      QStringLiteral("CREATE TRIGGER check_drill BEFORE INSERT OR UPDATE ON drill FOR EACH ROW EXECUTE FUNCTION check_drill()"),
      QStringLiteral("DROP TRIGGER IF EXISTS tally_answer ON answer"),
      QStringLiteral("CREATE TRIGGER tally_answer AFTER INSERT ON answer FOR EACH ROW EXECUTE FUNCTION tally_answer()"),
      QStringLiteral("DROP TRIGGER IF EXISTS tally_drill ON drill"),
      QStringLiteral("CREATE TRIGGER tally_drill AFTER INSERT OR UPDATE OF ending ON drill FOR EACH ROW EXECUTE FUNCTION tally_drill()"),
      // Counted afresh from the rows, so a set-up run again (or after rows
      // were written by hand) leaves the figures true: only rows that pass
      // the checks count, the first of the first answers to a position, and a
      // finished drill whose ten first answers are there and give its score.
      QStringLiteral("TRUNCATE class_cell, class_mistake, class_example, counted_drill"),
      QStringLiteral("CREATE TEMP TABLE sound_answer ON COMMIT DROP AS SELECT a.*, d.login FROM answer a"
                     " JOIN drill d ON d.uuid = a.drill_uuid"
                     " WHERE bunsu_drill_fault(d) IS NULL AND bunsu_answer_fault(a, d.syurui) IS NULL"),
      QStringLiteral("CREATE TEMP TABLE first_answer ON COMMIT DROP AS SELECT DISTINCT ON (drill_uuid, position) *"
                     " FROM sound_answer WHERE redo = 0 ORDER BY drill_uuid, position, judged_at, uuid"),
      QStringLiteral("INSERT INTO class_cell (login, syurui, first_tries, first_right)"
                     " SELECT COALESCE(login, ''), syurui, COUNT(*), COUNT(*) FILTER (WHERE verdict = 'right')"
                     " FROM first_answer GROUP BY 1, 2"),
      QStringLiteral("INSERT INTO class_cell AS c (login, syurui, last_judged)"
                     " SELECT COALESCE(login, ''), syurui, MAX(judged_at) FROM sound_answer GROUP BY 1, 2"
                     " ON CONFLICT (login, syurui) DO UPDATE SET last_judged = EXCLUDED.last_judged"),
      QStringLiteral("INSERT INTO counted_drill SELECT d.uuid FROM drill d JOIN (SELECT drill_uuid, COUNT(*) AS p,"
                     " COUNT(*) FILTER (WHERE verdict = 'right') AS r FROM first_answer GROUP BY 1) f ON f.drill_uuid = d.uuid"
                     " WHERE d.ending = 'finished' AND f.p = 10 AND d.score = 10 * f.r AND bunsu_drill_fault(d) IS NULL"),
      QStringLiteral("INSERT INTO class_cell AS c (login, syurui, drills, best, last, last_started)"
                     " SELECT COALESCE(login, ''), syurui, COUNT(*), MAX(score), (array_agg(score ORDER BY started_at DESC))[1],"
                     " MAX(started_at) FROM drill d JOIN counted_drill k USING (uuid) GROUP BY 1, 2"
                     " ON CONFLICT (login, syurui) DO UPDATE SET drills = EXCLUDED.drills, best = EXCLUDED.best,"
                     " last = EXCLUDED.last, last_started = EXCLUDED.last_started"),
      QStringLiteral("INSERT INTO class_example (login, mistake, judged_at, answer_uuid)"
                     " SELECT DISTINCT ON (1, 2) COALESCE(login, ''), mistake, judged_at, uuid FROM sound_answer"
                     " WHERE mistake <> 'none' ORDER BY 1, 2, judged_at DESC, uuid DESC"),
      QStringLiteral("INSERT INTO class_mistake (day, mistake, login, count)"
                     " SELECT left(judged_at, 10), mistake, COALESCE(login, ''), COUNT(*)"
                     " FROM sound_answer WHERE mistake <> 'none' GROUP BY 1, 2, 3"),
      QStringLiteral("REVOKE ALL ON drill, answer, schema_version, class_cell, class_mistake, counted_drill,"
                     " class_example, school_class, class_child, class_teacher FROM PUBLIC"),
      QStringLiteral("REVOKE ALL ON TABLE server_schema FROM PUBLIC"),
      QStringLiteral("REVOKE ALL ON FUNCTION tally_answer(), tally_drill(), tally_finished(drill), check_answer(), check_drill()"
                     " FROM PUBLIC"),
      QStringLiteral("GRANT SELECT ON class_cell, class_mistake, class_example TO bunsu_teacher"),
      QStringLiteral("GRANT SELECT ON schema_version, server_schema TO bunsu_child, bunsu_teacher"),
      QStringLiteral("GRANT SELECT ON school_class, class_child, class_teacher TO bunsu_teacher"),
      QStringLiteral("GRANT SELECT, INSERT ON drill, answer TO bunsu_child"),
      QStringLiteral("GRANT UPDATE (ended_at, ending, score, machine) ON drill TO bunsu_child"),
      QStringLiteral("GRANT SELECT ON drill, answer TO bunsu_teacher"),
      QStringLiteral("ALTER TABLE drill ENABLE ROW LEVEL SECURITY"),
      QStringLiteral("ALTER TABLE answer ENABLE ROW LEVEL SECURITY"),
      QStringLiteral("ALTER TABLE class_cell ENABLE ROW LEVEL SECURITY"),
      QStringLiteral("ALTER TABLE class_mistake ENABLE ROW LEVEL SECURITY"),
      QStringLiteral("ALTER TABLE class_example ENABLE ROW LEVEL SECURITY"),
      QStringLiteral("DROP POLICY IF EXISTS class_examples ON class_example"),
      QStringLiteral("CREATE POLICY class_examples ON class_example FOR SELECT TO bunsu_teacher"
                     " USING (login IN (SELECT login FROM class_child))"),
      QStringLiteral("ALTER TABLE school_class ENABLE ROW LEVEL SECURITY"),
      QStringLiteral("ALTER TABLE class_child ENABLE ROW LEVEL SECURITY"),
      QStringLiteral("ALTER TABLE class_teacher ENABLE ROW LEVEL SECURITY"),
      QStringLiteral("DROP POLICY IF EXISTS own_classes ON class_teacher"),
      QStringLiteral("DROP POLICY IF EXISTS own_classes ON school_class"),
      QStringLiteral("DROP POLICY IF EXISTS class_children ON class_child"),
      QStringLiteral("DROP POLICY IF EXISTS class_cells ON class_cell"),
      QStringLiteral("DROP POLICY IF EXISTS class_mistakes ON class_mistake"),
      // Each policy reads the table below it, whose own policy applies: a
      // teacher sees the teacher's own memberships, the children of those
      // classes, and the rows of those children only.
      QStringLiteral("CREATE POLICY own_classes ON class_teacher FOR SELECT TO bunsu_teacher USING (login = current_user)"),
      QStringLiteral("CREATE POLICY own_classes ON school_class FOR SELECT TO bunsu_teacher"
                     " USING (name IN (SELECT class_name FROM class_teacher))"),
      QStringLiteral("CREATE POLICY class_children ON class_child FOR SELECT TO bunsu_teacher"
                     " USING (class_name IN (SELECT class_name FROM class_teacher))"),
      QStringLiteral("CREATE POLICY class_cells ON class_cell FOR SELECT TO bunsu_teacher"
                     " USING (login IN (SELECT login FROM class_child))"),
      QStringLiteral("CREATE POLICY class_mistakes ON class_mistake FOR SELECT TO bunsu_teacher"
                     " USING (login IN (SELECT login FROM class_child))"),
      QStringLiteral("DROP POLICY IF EXISTS own_drills ON drill"),
      QStringLiteral("DROP POLICY IF EXISTS own_answers ON answer"),
      QStringLiteral("DROP POLICY IF EXISTS class_drills ON drill"),
      QStringLiteral("DROP POLICY IF EXISTS class_answers ON answer"),
      // A child's rows are those sent under its own role; an answer belongs to
      // the child whose drill it is (the drill table's own policy decides).
      QStringLiteral("CREATE POLICY own_drills ON drill TO bunsu_child"
                     " USING (login = current_user) WITH CHECK (login = current_user)"),
      QStringLiteral("CREATE POLICY own_answers ON answer TO bunsu_child"
                     " USING (EXISTS (SELECT 1 FROM drill d WHERE d.uuid = answer.drill_uuid))"
                     " WITH CHECK (EXISTS (SELECT 1 FROM drill d WHERE d.uuid = answer.drill_uuid))"),
      QStringLiteral("CREATE POLICY class_drills ON drill FOR SELECT TO bunsu_teacher"
                     " USING (login IN (SELECT login FROM class_child))"),
      QStringLiteral("CREATE POLICY class_answers ON answer FOR SELECT TO bunsu_teacher"
                     " USING (EXISTS (SELECT 1 FROM drill d WHERE d.uuid = answer.drill_uuid))"),
      // The class window reads by child and type, and each drill's answers.
      QStringLiteral("CREATE INDEX IF NOT EXISTS drill_by_login ON drill (login, syurui, started_at)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS drill_by_ending ON drill (ending, login, syurui, started_at)"),
      QStringLiteral("DELETE FROM server_schema"),
      QStringLiteral("INSERT INTO server_schema VALUES (%1)").arg(server_schema_version),
      QStringLiteral("ANALYZE school_class"),
      QStringLiteral("ANALYZE class_child"),
      QStringLiteral("ANALYZE class_teacher"),
      QStringLiteral("ANALYZE class_cell"),
      QStringLiteral("ANALYZE class_mistake"),
      QStringLiteral("ANALYZE class_example"),
      QStringLiteral("ANALYZE drill"),
      QStringLiteral("ANALYZE answer"),
  };
}

// On failure the server's message is copied out at once, because the next statement on the same
// query would replace it. On success the caller's error text is left as it was, so the returned
// bool, not an empty text, tells the outcome. A null error pointer is allowed and just drops the
// message.
bool run(QSqlQuery& q, const QString& sql, QString* error) {
  if (q.exec(sql)) return true;
  if (error) *error = q.lastError().text();
  return false;
}

}  // namespace

// Brings a database to the state check_server() calls ready, in two stages: the migrations for the
// record's tables, then the statements of security() in a single transaction. It can be run again
// on a prepared server, where it also counts the figures afresh. The role needs the right to
// create roles and must own the tables, since policies and triggers can be changed by no one less.
// A rollback here covers the second stage only.
bool set_up_server(QSqlDatabase db, QString* error) {
  const EngineSql& sql = engine_sql(Engine::postgres);
  {
    // The braces end this query before migrate() starts its own work on the same connection. A
    // copy of a QSqlDatabase is another handle to the one connection, not a second session, so
    // whatever is left open on it is shared.
    QSqlQuery q(db);
    // The version's own table comes first, so the version can be read.
    if (!run(q, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"), error))
      return false;
  }
  // The record's tables must be in place before security() runs: its triggers stand on drill and
  // answer, and functions such as bunsu_drill_fault and bunsu_answer_fault take a whole row of
  // those tables as an argument, a type that exists only once the table does.
  const Migrated m = migrate(db, sql);
  // Leaving before security() matters as much as the message does: its CREATE OR REPLACE
  // statements and its DROP POLICY lines would otherwise put this program's rules over those of
  // the newer one. This result gets its own wording, while other failures pass on the text
  // migrate() gives.
  if (m.result == MigrateResult::newer) {
    if (error) *error = QStringLiteral("サーバーのきろくは、もっと新しい版のプログラムで用意されています");
    return false;
  }
  if (m.result != MigrateResult::ok) {
    if (error) *error = m.error;
    return false;
  }
  // The transaction is needed for more than tidiness. SET LOCAL has no effect without it, the
  // temporary tables marked ON COMMIT DROP would vanish right after being filled, and other
  // sessions could see moments with the triggers dropped or the figures emptied. Within it they
  // see the old state until the commit and the whole new one after it.
  if (!db.transaction()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  // The statements build on each other, so they run strictly in list order and the first failure
  // ends the set-up. PostgreSQL would refuse the rest anyway, as a failed statement blocks its
  // transaction until a rollback.
  for (const QString& statement : security()) {
    if (!run(q, statement, error)) {
      // By now run() has copied the message, so the rollback cannot overwrite it. The rollback
      // also takes back the tables, functions and groups made in this transaction, for PostgreSQL
      // treats creating them like any other change, and it frees the connection for further use.
      db.rollback();
      return false;
    }
  }
  // Nothing of the list counts until this succeeds, including the version row that check_server()
  // looks for. The error is asked of the database and not of the query, because the commit is the
  // connection's own call and the query last ran a statement that went well.
  if (!db.commit()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  return true;
}

// Tells how far a server is prepared without changing anything on it. The questions go from the
// coarse to the fine, and each relies on the one before: a table is looked up before it is read,
// and the program's own version is compared last. The error text is written only together with
// unreadable; the other results are findings, not failures. Both groups may ask, as security()
// grants them SELECT on the two version tables.
ServerSchema check_server(QSqlDatabase db, QString* error) {
  QSqlQuery q(db);
  // to_regclass gives NULL for a name it cannot find, where a SELECT from a missing table would
  // fail. That keeps "never set up" apart from a lost connection or a refused statement. The query
  // returns a row whether or not the table is there, so a missing row is treated as a failure too.
  if (!q.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")) || !q.next()) {
    if (error) *error = q.lastError().text();
    return ServerSchema::unreadable;
  }
  // Only a clear answer from the server leads here, so the caller can offer the set-up and need
  // not report a fault.
  if (!q.value(0).toBool()) return ServerSchema::not_set_up;
  const int version = schema_version(db, engine_sql(Engine::postgres));
  // A negative number is the sign that the version could not be read. It has to be caught before
  // the comparisons below, where it would otherwise pass for a very old version and send the user
  // to run the set-up again for what may be a broken connection.
  if (version < 0) {
    if (error) *error = db.lastError().text();
    return ServerSchema::unreadable;
  }
  // The table alone does not make a prepared server. set_up_server() creates it before the
  // migrations run, so a set-up that stopped there can leave it behind with no version reached,
  // and the advice is then the same as with no table at all.
  if (version == 0) return ServerSchema::not_set_up;
  // The two bounds come from different functions, so a range of versions may pass and not just one
  // number. If the server bound were 5 and the schema bound 7, then 4 would be older, 8 would be
  // newer, and 5, 6 and 7 would go on to the checks below.
  if (version < latest_server_version()) return ServerSchema::older;
  if (version > latest_schema_version()) return ServerSchema::newer;
  // Tables prepared by a version that did not check what it is sent: the
  // set-up has to run again before anything is sent there.
  if (!q.exec(QStringLiteral("SELECT to_regprocedure('bunsu_judge(integer, text, text, text, text)') IS NOT NULL")) ||
      !q.next()) {
    if (error) *error = q.lastError().text();
    return ServerSchema::unreadable;
  }
  // The lookup goes by the exact input types of bunsu_judge; its OUT parameters do not count. If
  // those inputs change in checks_sql, the text of this query must change with them, or a freshly
  // prepared server would go on being reported as older however often the set-up ran.
  if (!q.value(0).toBool()) return ServerSchema::older;
  // Tables of a version without classes, where every teacher read every child.
  if (!q.exec(QStringLiteral("SELECT to_regclass('server_schema') IS NOT NULL")) || !q.next()) {
    if (error) *error = q.lastError().text();
    return ServerSchema::unreadable;
  }
  if (!q.value(0).toBool()) return ServerSchema::older;
  // MAX over an empty table is NULL, which COALESCE turns into 0, so a table without its row is
  // compared like a very early version. An aggregate returns one row even then, which is why a
  // failing next() means trouble with the query and not an empty table.
  if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM server_schema")) || !q.next()) {
    if (error) *error = q.lastError().text();
    return ServerSchema::unreadable;
  }
  // This number covers what security() lays down: functions, triggers, grants and policies. Unlike
  // the schema version above, it must match exactly, because the server's judging and the
  // program's have to give the same verdict and mistake or good answers are refused. Raise
  // server_schema_version with any change there, so that servers prepared before are told to run
  // the set-up again.
  const int own = q.value(0).toInt();
  if (own < server_schema_version) return ServerSchema::older;
  if (own > server_schema_version) return ServerSchema::newer;
  return ServerSchema::ready;
}

// Lists the classes with their sizes, and the children's logins that stand in no class. What it
// finds depends on the role that asks: the tables' owner is not held by their policies, while a
// teacher sees only the classes the teacher belongs to, and children of other classes would then
// appear to be in none. A school without classes gives empty lists; nullopt is kept for a failed
// query.
std::optional<SchoolClasses> read_school_classes(QSqlDatabase db, QString* error) {
  QSqlQuery q(db);
  // This has to be set before exec() to take effect. Both results are walked once from top to
  // bottom, so the driver need not keep rows for going back, and the setting holds for the second
  // query on this object as well.
  q.setForwardOnly(true);
  SchoolClasses out;
  // The counts are separate subqueries because joining both member tables at once would multiply
  // them: 30 children and 2 teachers would give 60 rows for a class. It also keeps a class with no
  // members in the list, with 0 for each count. The column order is the order in which the loop
  // fills each entry.
  if (!q.exec(QStringLiteral("SELECT c.name, (SELECT COUNT(*) FROM class_child m WHERE m.class_name = c.name),"
                             " (SELECT COUNT(*) FROM class_teacher t WHERE t.class_name = c.name)"
                             " FROM school_class c ORDER BY 1"))) {
    if (error) *error = q.lastError().text();
    return std::nullopt;
  }
  while (q.next()) out.classes.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()});
  // Running this drops the first result, so the loop above must have finished. Group members come
  // from PostgreSQL's own role tables, and only direct members are found: a role that belongs
  // through another group shows up as that group's name. NOT IN would yield nothing if the list
  // held a NULL, which the NOT NULL on class_child.login rules out. child_group has to be the same
  // name that security() gives the children's group.
  if (!q.exec(QStringLiteral("SELECT r.rolname FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid"
                             " JOIN pg_roles g ON g.oid = m.roleid WHERE g.rolname = '%1'"
                             " AND r.rolname NOT IN (SELECT login FROM class_child) ORDER BY 1")
                  .arg(QLatin1String(child_group)))) {
    if (error) *error = q.lastError().text();
    // The classes already read are thrown away with this, so a caller gets both lists or neither
    // and cannot take an unread second list for "every child has a class".
    return std::nullopt;
  }
  while (q.next()) out.children_in_no_class << q.value(0).toString();
  return out;
}

// Gives statements to copy and adapt; nothing is run here. The names inside the quotes stand for a
// child's and a teacher's login, which must be written as PostgreSQL knows the role, since the
// policies compare them with current_user. A login created without quotes is kept in lower case.
// No constraint ties them to real roles, so a misspelt name is accepted and simply matches no one.
QString making_a_class_sql() {
  // The class goes in first, because both member tables refer to it and would refuse an unknown
  // class name. The policies look these tables up with each query, so a new member takes effect at
  // once, without another set-up. Being listed is not enough by itself: the policies apply to the
  // two groups, so each login must also belong to its own.
  return QStringLiteral("INSERT INTO school_class VALUES ('1組');\n"
                        "INSERT INTO class_child VALUES ('1組', '子どものログイン名');\n"
                        "INSERT INTO class_teacher VALUES ('1組', '先生のログイン名');");
}

}  // namespace bunsu
