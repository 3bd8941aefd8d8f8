#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "components/formel_berechnung.h"
#include "components/formula.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct FormulaCase {
  const char* Formula;
  double Expected;
  std::vector<Value> Inputs;
};

void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.Formula; }

class FormulaTable : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaTable, BothEvaluators) {
  const FormulaCase& c = GetParam();
  const int32_t n = static_cast<int32_t>(c.Inputs.size());
  EXPECT_EQ(EvaluateFormulaLiterally(c.Formula, c.Inputs.data(), n), c.Expected) << c.Formula;
  FormulaEvaluator block;
  block.Set(c.Formula, n);
  EXPECT_EQ(block.Evaluate(c.Inputs.data()), c.Expected) << c.Formula;
}

INSTANTIATE_TEST_SUITE_P(
    Formula, FormulaTable,
    ::testing::Values(FormulaCase{"", 0, {}}, FormulaCase{"2+3*4", 14, {}}, FormulaCase{"(2+3)*4", 20, {}},
                      FormulaCase{"2*3^2", 18, {}}, FormulaCase{"2^3^2", 512, {}}, FormulaCase{"8/2*2", 2, {}},
                      FormulaCase{"8/4/2", 1, {}}, FormulaCase{"5-2+1", 2, {}}, FormulaCase{"1-5-3", -7, {}},
                      FormulaCase{"-2^2", -4, {}}, FormulaCase{"LN(0)", 0, {}}, FormulaCase{"LOG(-1)", 0, {}},
                      FormulaCase{"1/(E0-E0)", 0, {5}}, FormulaCase{"(-8)^(1/3)", 0, {}},
                      FormulaCase{"(-2)^3", -8, {}}, FormulaCase{"(-2)^0", -2, {}},
                      FormulaCase{"SIN(2*E0)", 1, {0.7853981633974483L}}, FormulaCase{"INT(-2.7)", -2, {}},
                      FormulaCase{"ABS(-3)", 3, {}}, FormulaCase{"SIN(1", 0, {}},
                      FormulaCase{"E11+E1", 111 + 1, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 111}}));

// Faults of the text as the literal evaluator would meet them, mended.
INSTANTIATE_TEST_SUITE_P(
    Mended, FormulaTable,
    ::testing::Values(
        // the number text of a positive input begins with a blank; blanks
        // no longer end an operand scan early
        FormulaCase{"-E0+E1", -3, {5, 2}}, FormulaCase{"2 * -3", -6, {}}, FormulaCase{"E0 - E1", 3, {5, 2}},
        // results beyond a double end the evaluation as an error
        FormulaCase{"1E300*1E300", 0, {}}, FormulaCase{"E0+1", 0, {1e4000L}},
        // a negative base with a huge whole exponent: no endless loop
        FormulaCase{"(-1)^1E15", 1, {}}, FormulaCase{"(-1)^999999999999999", -1, {}}, FormulaCase{"(-2)^1E15", 0, {}},
        FormulaCase{"(-0.5)^2000", 0, {}}, FormulaCase{"(-2)^-3", -0.125, {}},
        // "EP" typed by the user never matched back: it looped for ever
        FormulaCase{"2EP+3", 0, {}}));

// A formula longer than either evaluator takes (with the inputs written in,
// each as 23 characters) is an error in both, whatever the input values; up
// to the limit it is evaluated as always.
TEST(FormulaEvaluators, LengthLimitAlike) {
  auto sum = [](std::size_t length) {
    std::string f = "E0";
    while (SubstitutedLength(f + "+1", 1) <= length) f += "+1";
    return f;
  };
  const std::string atLimit = sum(kMaxFormulaText);
  const std::string beyond = atLimit + "+1";
  ASSERT_LE(SubstitutedLength(atLimit, 1), kMaxFormulaText);
  ASSERT_GT(SubstitutedLength(beyond, 1), kMaxFormulaText);
  const double ones = static_cast<double>((atLimit.size() - 2) / 2);
  for (Value in : {Value(2), Value(-3)}) {
    FormulaEvaluator a, b;
    a.Set(atLimit, 1);
    b.Set(beyond, 1);
    EXPECT_EQ(EvaluateFormulaLiterally(atLimit, &in, 1), static_cast<double>(in) + ones);
    EXPECT_EQ(a.Evaluate(&in), static_cast<double>(in) + ones);
    EXPECT_EQ(EvaluateFormulaLiterally(beyond, &in, 1), 0);
    EXPECT_EQ(b.Evaluate(&in), 0);
    EXPECT_FALSE(b.Compiled());
  }
  // Input names count with their number texts, not as typed.
  EXPECT_EQ(SubstitutedLength("E0*E1+E15", 16), 23u * 3 + 2);
  EXPECT_EQ(SubstitutedLength("E0*E1+E15", 2), 23u * 2 + 2 + 3);
}

// Nesting deep enough to endanger the stack ends as an error in both.
TEST(FormulaEvaluators, DeepNestingIsRefusedAlike) {
  for (int depth : {200, 300}) {
    const std::string f = std::string(depth, '(') + "E0" + std::string(depth, ')');
    const Value in[] = {2};
    CompiledFormula c;
    ASSERT_TRUE(c.Compile(f, 1));
    const double expected = depth < 256 ? 2 : 0;
    EXPECT_EQ(EvaluateFormulaLiterally(f, in, 1), expected) << depth;
    EXPECT_EQ(c.Evaluate(in), expected) << depth;
  }
}

TEST(FormulaNumberText, Layout) {
  EXPECT_EQ(FormulaNumberText(1.5), " 1.50000000000000E+0000");
  EXPECT_EQ(FormulaNumberText(-0.0025), "-2.50000000000000E-0003");
  EXPECT_EQ(FormulaNumberText(-0.0), " 0.00000000000000E+0000");
  EXPECT_EQ(FormulaNumberText(1e-320), " 9.99988867182683E-0321");
  EXPECT_EQ(FormulaNumberText(1.5e4000L), " 1.50000000000000E+4000");
  EXPECT_EQ(FormulaNumberText(HUGE_VAL), "");
}

// The compiled form rounds by arithmetic what the literal one rounds by
// writing and reading text; both must give the same double for any value.
TEST(FormulaNumberText, ArithmeticRoundingMatchesTheText) {
  auto viaText = [](auto v) { return FormulaTextValue(FormulaNumberText(v)); };
  std::vector<double> doubles = {1234567890123455.0, 1234567890123465.0, 123456789012345.5, 0.5, 1e15, 1e14,
                                 std::nextafter(1e15, 0.0), std::nextafter(1e14, 0.0), 9.999999999999995e22,
                                 1e-8, 9.99999999999999e-9, 1e37, 5e-324, DBL_MAX, DBL_MIN, 0.1, 2.0 / 3, -7.25};
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = rng() & ~(uint64_t{1} << 63);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) doubles.push_back(i % 2 ? d : -d);
    // values in the fast range, where the arithmetic does the work
    doubles.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 150) - 110));
  }
  for (double d : doubles) ASSERT_TRUE(SameBits(RoundToNumberText(d), viaText(d))) << d;

  std::vector<long double> extended = {1234567890123455.0L, 0.1L, 1.0L / 3, 1e4000L, 1e-4000L, -2.0L / 7};
  for (int i = 0; i < 100000; ++i)
    extended.push_back(std::ldexp(static_cast<long double>(rng()), static_cast<int>(rng() % 200) - 160));
  for (long double x : extended)
    ASSERT_TRUE(SameBits(RoundToNumberText(x), viaText(x))) << static_cast<double>(x);
}

// ---- the formula block ----------------------------------------------------------

TEST(FormulaDialog, OkStoresUpperCaseWithPoints) {
  const FormulaSettings s = FormelDlgOk(3, "sin(e0)*0,5+abs(e2,25)");
  EXPECT_EQ(s.Formula, "SIN(E0)*0.5+ABS(E2.25)");
  EXPECT_EQ(s.Inputs, 3);
  EXPECT_EQ(FormelDlgOk(0, "").Inputs, 1);
  EXPECT_EQ(FormelDlgOk(17, "").Inputs, 16);
  EXPECT_EQ(FormelDlgCaption(4), "Formel  (Variablen E0 ... E3)");
}

TEST(FormulaBlock, ComputesFromItsInputsAndWritesZeroOnErrors) {
  test::CircuitFixture f;
  auto* src = f.Source(2);
  auto* frm = f.AddAs<TBTFormel>("TBTFormel");
  frm->SetInputCount(2);
  frm->SetFormula("E0*E1+1/E1");
  EXPECT_TRUE(frm->Compiled());
  f.Wire(src, 0, frm, 0);
  f.Wire(src, 1, frm, 1);
  src->SetAnalog(0, 3);
  src->SetAnalog(1, 2);
  f.Start();
  f.Step();
  EXPECT_EQ(test::CircuitFixture::Val(frm, 0), 6.5L);
  src->SetAnalog(1, 0);  // division by zero: 0 in this cycle
  f.Step();
  EXPECT_EQ(test::CircuitFixture::Val(frm, 0), 0);
  src->SetAnalog(1, -4);  // and evaluated afresh in the next
  f.Step();
  EXPECT_EQ(test::CircuitFixture::Val(frm, 0), -12.25L);
}

// Which names are inputs depends on the input count.
TEST(FormulaBlock, InputCountChangesTheFormulasNames) {
  TBTFormel frm;
  frm.SetFormula("E1*2");
  EXPECT_FALSE(frm.Compiled());  // E1 is no input yet: left to the literal evaluator
  frm.SetInputCount(2);
  EXPECT_TRUE(frm.Compiled());
}

TEST(FormulaBlock, FormulaIsStoredAfterThePinRecord) {
  TBTFormel frm;
  frm.SetInputCount(3);
  frm.SetFormula("SIN(E0)*E2");
  TWriter w;
  frm.SaveData(w);
  const std::vector<uint8_t>& b = w.Bytes();
  const std::string formula = "SIN(E0)*E2";
  ASSERT_GE(b.size(), formula.size() + 2);
  std::vector<uint8_t> tail(b.end() - static_cast<std::ptrdiff_t>(formula.size() + 2), b.end());
  std::vector<uint8_t> expected{6, static_cast<uint8_t>(formula.size())};
  expected.insert(expected.end(), formula.begin(), formula.end());
  EXPECT_EQ(tail, expected);

  TBTFormel back;
  TReader r(b);
  back.LoadData(r, 3);
  EXPECT_EQ(back.Formula(), formula);
  EXPECT_EQ(back.InputCount, 3);
  EXPECT_TRUE(back.Compiled());

  // 17 inputs: the evaluator takes 16; the block loads with 16 and a warning.
  TWriter bad;
  bad.WriteInteger(kKindComponent);
  for (int v : {0, 0, 17, 1}) bad.WriteInteger(v);
  for (int i = 0; i < 19; ++i) bad.WriteBoolean(false);
  bad.WriteString("E0");
  TReader rb(bad.Bytes());
  TBTFormel held;
  held.LoadData(rb, 3);
  EXPECT_TRUE(rb.AtEnd());
  EXPECT_EQ(held.InputCount, 16);
  EXPECT_EQ(held.Formula(), "E0");
  EXPECT_EQ(rb.Warnings().List().size(), 1u);
}

// ---- the two evaluators agree ----------------------------------------------------

// Random formulas of the kinds users write, with the odd fault thrown in.
class FormulaGenerator {
 public:
  explicit FormulaGenerator(uint32_t seed) : rng_(seed) {}

  std::string Formula(int inputs) {
    inputs_ = inputs;
    std::string f = Expression(0);
    // Now and then a fault the compiler must leave to the literal evaluator.
    switch (Pick(14)) {
      case 0:
        f.insert(Pick(static_cast<int>(f.size()) + 1), " ");
        break;
      case 1:
        f.insert(Pick(static_cast<int>(f.size()) + 1), Pick(2) ? "(" : ")");
        break;
      case 2:
        f.insert(Pick(static_cast<int>(f.size()) + 1), Pick(2) ? "-" : "+");
        break;
      case 3:
        f += Pick(2) ? "*" : "E";
        break;
      default:
        break;
    }
    return f;
  }

  Value Input() {
    switch (Pick(10)) {
      case 0:
        return 0;
      case 1:
        return Pick(21) - 10;
      case 2:
        return std::uniform_real_distribution<double>(-5, 5)(rng_);
      case 3:  // more digits than a double holds
        return static_cast<Value>(std::uniform_real_distribution<double>(-100, 100)(rng_)) / 3.0L;
      case 4:
        return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng_), Pick(2100) - 1050);
      case 5:
        return std::uniform_real_distribution<double>(-1, 1)(rng_) * 1e15;
      case 6:
        return Pick(2) ? 0.5 : -0.5;
      case 7:
        return std::ldexp(static_cast<Value>(std::uniform_real_distribution<double>(-1, 1)(rng_)), Pick(40) - 20) /
               7.0L;
      case 8:  // beyond the range of a double, both ways
        return std::ldexp(static_cast<Value>(std::uniform_real_distribution<double>(-1, 1)(rng_)), Pick(4000) - 2000);
      default:
        return std::uniform_real_distribution<double>(-1e6, 1e6)(rng_);
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string Number() {
    static const char* kNumbers[] = {"0",   "1",    "2",   "3",     "10",   "0.5",  "2.5",      "0.1",
                                     "1E3", "2E-2", "7",   "1.5E+2", "100", "1E300", "3.14159265358979323846",
                                     "4",   "0",    "1E-320", "1E400"};
    return kNumbers[Pick(static_cast<int>(std::size(kNumbers)))];
  }

  std::string Primary(int depth) {
    const int choice = depth > 1 ? Pick(2) : Pick(depth > 0 ? 6 : 9);
    switch (choice) {
      case 0:
        return Number();
      case 1:
        return inputs_ > 0 ? "E" + std::to_string(Pick(inputs_)) : Number();
      case 2:
      case 3:
        return "(" + Expression(depth + 1) + ")";
      case 4: {
        static const char* kFunctions[] = {"SIN(", "COS(", "ABS(", "LOG(", "LN(", "INT("};
        return std::string(kFunctions[Pick(6)]) + Expression(depth + 1) + ")";
      }
      default:  // inputs most of all: their signs change how the text is rewritten
        return inputs_ > 0 ? "E" + std::to_string(Pick(inputs_)) : Number();
    }
  }

  std::string Expression(int depth) {
    std::string e;
    if (Pick(5) == 0) e += Pick(3) ? "-" : "+";
    e += Primary(depth);
    const int terms = depth > 1 ? Pick(2) : Pick(depth > 0 ? 3 : 6);
    for (int t = 0; t < terms; ++t) {
      static const char kOps[] = {'+', '-', '*', '/', '^', '+', '-'};
      const char op = kOps[Pick(7)];
      e += op;
      if ((op == '*' || op == '/' || op == '^') && Pick(6) == 0) e += "-";
      e += Primary(depth);
    }
    return e;
  }

  std::mt19937 rng_;
  int inputs_ = 0;
};

TEST(FormulaEvaluators, AgreeOnRandomFormulasAndInputs) {
  // TELVARIN_FORMULA_CASES=n runs n formulas instead (a longer search).
  const char* more = std::getenv("TELVARIN_FORMULA_CASES");
  const char* seed = std::getenv("TELVARIN_FORMULA_SEED");
  FormulaGenerator gen(seed ? static_cast<uint32_t>(std::atol(seed)) : 20240501u);
  int compiled = 0;
  const int formulas = more ? std::atoi(more) : 3000;
  for (int i = 0; i < formulas; ++i) {
    const int n = 1 + i % 5;
    const std::string f = gen.Formula(n);
    CompiledFormula c;
    if (!c.Compile(f, n)) continue;
    ++compiled;
    for (int k = 0; k < 16; ++k) {
      std::vector<Value> in(n);
      for (Value& v : in) v = gen.Input();
      const double literal = EvaluateFormulaLiterally(f, in.data(), n);
      const double fast = c.Evaluate(in.data());
      ASSERT_TRUE(SameBits(literal, fast)) << f << " with E0 = " << static_cast<double>(in[0]) << ": literal "
                                           << literal << ", compiled " << fast;
    }
  }
  // Most generated formulas are well formed; they must not fall back.
  EXPECT_GT(compiled, formulas / 2);
}

}  // namespace
}  // namespace telvarin
