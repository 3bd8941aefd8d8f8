#include "components/formel_berechnung.h"

#include "core/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace telvarin {

namespace {

// ---- number text -------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "1.23456789012346e+05" (from to_chars) as "1.23456789012346E+0005".
template <typename F>
std::string NumberTextOf(F v) {
  if (!std::isfinite(v)) return {};
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  const std::string_view sci(buf, r.ptr - buf);
  const std::size_t e = sci.find('e');
  int exponent = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
  char out[32];
  std::snprintf(out, sizeof out, "%c%.*sE%c%04d", v < 0 ? '-' : ' ', static_cast<int>(e), sci.data(),
                exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return out;
}

// The double nearest to a number without sign; beyond the range of a
// double: infinity, or 0 below it.
double UnsignedValue(std::string_view s) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc::result_out_of_range) return v;
  // Out of range: which way is told by the place of the first significant digit.
  return DecimalMagnitude(s) > 0 ? HUGE_VAL : 0.0;
}

// ---- rounding to the number text, without text --------------------------------

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long double kPow10L[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                   1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
                                   1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L};

// a * b = p + e exactly (Dekker's product; no fused multiply-add needed).
template <typename F>
inline void TwoProduct(F a, F b, F& p, F& e) {
  // Splits at half the mantissa: 2^27 + 1 for a double, 2^32 + 1 for the 80-bit format.
  constexpr F kSplit = sizeof(F) == sizeof(double) ? F(134217729.0) : F(4294967297.0L);
  p = a * b;
  F t = kSplit * a;
  const F ah = t - (t - a);
  const F al = a - ah;
  t = kSplit * b;
  const F bh = t - (t - b);
  const F bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// Rounds a (> 0, finite) to 15 significant digits and gives the double
// nearest to that decimal, as reading its number text would. k is a first
// guess at floor(log10 a), at most one too small. False when a is outside
// the range where every step is exact (then the text does the work).
template <typename F>
bool RoundFast(F a, int k, double& out) {
  constexpr F kIntegerShift = sizeof(F) == sizeof(double) ? F(4503599627370496.0) /* 2^52 */
                                                          : F(9223372036854775808.0L) /* 2^63 */;
  F hi = 0, lo = 0;  // a * 10^(14 - k) = hi + lo exactly (lo: its sign is what counts)
  for (int tries = 0;; ++tries) {
    if (k < -8 || k > 36 || tries > 2) return false;
    const int q = 14 - k;
    if (q >= 0) {
      const F p = sizeof(F) == sizeof(double) ? F(kPow10[q]) : F(kPow10L[q]);
      TwoProduct(a, p, hi, lo);
    } else {
      const F p = sizeof(F) == sizeof(double) ? F(kPow10[-q]) : F(kPow10L[-q]);
      hi = a / p;
      F ph, pl;
      TwoProduct(hi, p, ph, pl);
      lo = (a - ph) - pl;  // the remainder; its sign tells which side of hi the quotient lies
    }
    if (hi >= F(1e15)) {
      ++k;
    } else if (hi < F(1e14)) {
      --k;
    } else {
      break;
    }
  }
  // Nearest integer, ties to even (hi is below the shift, so adding and
  // removing it rounds away the fraction).
  F d = (hi + kIntegerShift) - kIntegerShift;
  const F f = hi - d;  // exact
  if (f == F(0.5) && lo > 0) d += 1;
  if (f == F(-0.5) && lo < 0) d -= 1;
  const double digits = static_cast<double>(d);  // below 2^53: exact
  const int p = k - 14;
  out = p >= 0 ? digits * kPow10[p] : digits / kPow10[-p];
  return true;
}

// ---- shared arithmetic ---------------------------------------------------------

enum class Fn { Sin, Cos, Abs, Log, Ln, Int };
constexpr const char* kPrefixes[] = {"SIN(", "COS(", "ABS(", "LOG(", "LN(", "INT("};

// A negative base with a whole exponent is multiplied out; beyond this many
// factors the loop could run for ages (exponents like 1E15), so the power
// is taken from the magnitude and the sign from the exponent's parity.
constexpr double kPowerLoopLimit = 1024;

const char* ApplyFunction(Fn f, double x, double& y) {
  switch (f) {
    case Fn::Sin:
      y = std::sin(x);
      break;
    case Fn::Cos:
      y = std::cos(x);
      break;
    case Fn::Abs:
      y = std::fabs(x);
      break;
    case Fn::Log:
      if (x <= 0) return kFehlerLogarithmus;
      y = std::log10(x);
      break;
    case Fn::Ln:
      if (x <= 0) return kFehlerLogarithmus;
      y = std::log(x);
      break;
    case Fn::Int:
      y = std::trunc(x);
      break;
  }
  return nullptr;
}

const char* Power(double a, double b, double& y) {
  if (a == 0) {
    y = 0;
    return nullptr;
  }
  if (a > 0) {
    y = std::exp(b * std::log(a));
    return nullptr;
  }
  if (b != std::trunc(b)) return kFehlerDivision;
  // The base itself, then |b| - 1 further factors: an exponent of 0 gives
  // the base (the block's (-2)^0 = -2).
  const double m = std::fabs(b);
  double r = a;
  if (m <= kPowerLoopLimit) {
    for (double i = 1; i < m; i += 1) {
      r *= a;
      // Zero and infinity stay what they are; only their sign would still
      // change, which neither the number text nor the reciprocal keeps.
      if (r == 0 || std::isinf(r)) break;
    }
  } else {
    r = std::exp(m * std::log(-a));
    if (std::fmod(m, 2.0) == 1.0) r = -r;
  }
  if (b < 0) r = 1 / r;
  y = r;
  return nullptr;
}

// The operations of the binary steps, by operator character.
const char* ApplyOperator(char op, double a, double b, double& y) {
  switch (op) {
    case '^':
      return Power(a, b, y);
    case '*':
      y = a * b;
      return nullptr;
    case '/':
      if (b == 0) return kFehlerDivision;
      y = a / b;
      return nullptr;
    case '+':
      y = a + b;
      return nullptr;
    default:
      y = a - b;
      return nullptr;
  }
}

// Nesting beyond this depth is refused rather than risking the stack.
constexpr int kMaxDepth = 256;

// Rewriting steps one evaluation may take, from the length of its text: a
// formula that can be evaluated needs a few per character at most.
long StepBudget(std::size_t length) { return 16 * static_cast<long>(std::min<std::size_t>(length, 1u << 24)) + 64; }

// ---- the literal evaluator -----------------------------------------------------

bool IsError(const std::string& s) { return s.find("FEHLER:") != std::string::npos; }

void Normalise(std::string& p) {
  p.erase(std::remove(p.begin(), p.end(), ' '), p.end());
  static constexpr const char* kPairs[][2] = {{"++", "+"}, {"+-", "-"}, {"-+", "-"}, {"--", "+"}};
  for (const auto& pair : kPairs)
    for (std::size_t i; (i = p.find(pair[0])) != std::string::npos;) p.replace(i, 2, pair[1]);
}

bool ReplaceFirst(std::string& p, const std::string& from, const std::string& to) {
  const std::size_t i = p.find(from);
  if (i == std::string::npos) return false;
  p.replace(i, from.size(), to);
  return true;
}

// The text from `start` up to the ")" that closes a "(" just before it.
bool Argument(const std::string& p, std::size_t start, std::string& arg) {
  int depth = 1;
  for (std::size_t k = start; k < p.size(); ++k) {
    if (p[k] == '(') ++depth;
    if (p[k] == ')' && --depth == 0) {
      arg = p.substr(start, k - start);
      return true;
    }
  }
  return false;
}

bool LeftOperand(const std::string& p, std::size_t op, std::string& operand) {
  const char o = p[op];
  int count = 0;
  for (std::size_t k = op; k-- > 0;) {
    const char c = p[k];
    if (c == ')') {
      ++count;
    } else if (c == '(') {
      if (--count < 0) {
        operand = p.substr(k + 1, op - k - 1);
        return true;
      }
    } else if ((c == '*' || c == '/') && count == 0) {
      operand = p.substr(k + 1, op - k - 1);
      return true;
    } else if ((c == '+' || c == '-') && count == 0 && !(k > 0 && p[k - 1] == 'E')) {
      if (k == 0)  // a leading sign: part of a sum's operand, left in front of a product's
        operand = (o == '+' || o == '-') ? p.substr(0, op) : p.substr(1, op - 1);
      else
        operand = p.substr(k + 1, op - k - 1);
      return true;
    }
  }
  if (count != 0) return false;
  operand = p.substr(0, op);
  return true;
}

bool RightOperand(const std::string& p, std::size_t op, std::string& operand) {
  const std::size_t start = op + 1;
  int count = 0;
  for (std::size_t k = start; k < p.size(); ++k) {
    const char c = p[k];
    bool stop = false;
    if (c == '(') {
      ++count;
    } else if (c == ')') {
      stop = --count < 0;
    } else if ((c == '*' || c == '/') && count == 0) {
      stop = true;
    } else if ((c == '+' || c == '-') && count == 0 && k != start && p[k - 1] != 'E') {
      stop = true;
    }
    if (stop) {
      operand = p.substr(start, k - start);
      return true;
    }
  }
  if (count != 0) return false;
  operand = p.substr(start);
  return true;
}

// Exponent signs hidden from the search for "+" and "-" operators.
std::string HideExponentSigns(const std::string& p) {
  std::string q = p;
  for (std::size_t i = 1; i < q.size(); ++i)
    if (q[i - 1] == 'E' && (q[i] == '+' || q[i] == '-')) q[i] = q[i] == '+' ? 'P' : 'M';
  return q;
}

std::string ShowExponentSigns(std::string s) {
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] == 'E' && (s[i] == 'P' || s[i] == 'M')) s[i] = s[i] == 'P' ? '+' : '-';
  return s;
}

class TextEvaluator {
 public:
  explicit TextEvaluator(long budget) : budget_(budget) {}

  std::string Evaluate(std::string p, int depth) {
    if (depth > kMaxDepth) return kFehlerUnauswertbar;

    // 1. Functions, each name in turn.
    for (int f = 0; f < 6; ++f) {
      const std::string prefix = kPrefixes[f];
      for (std::size_t pos; (pos = p.find(prefix)) != std::string::npos;) {
        if (!Spend()) return kFehlerUnauswertbar;
        std::string arg;
        if (!Argument(p, pos + prefix.size(), arg)) return kFehlerKlammer;
        const std::string r = Evaluate(arg, depth + 1);
        if (IsError(r)) return r;
        double y = 0;
        if (const char* err = ApplyFunction(static_cast<Fn>(f), FormulaTextValue(r), y)) return err;
        const std::string t = FormulaNumberText(y);
        if (t.empty()) return kFehlerUeberlauf;
        if (!ReplaceFirst(p, prefix + arg + ")", "(" + t + ")")) return kFehlerUnauswertbar;
        Normalise(p);
      }
    }

    // 2.-4. Powers, multiplications, divisions, each at its first occurrence.
    for (char op : {'^', '*', '/'}) {
      for (std::size_t pos; (pos = p.find(op)) != std::string::npos;) {
        if (!Spend()) return kFehlerUnauswertbar;
        std::string left, right;
        if (!LeftOperand(p, pos, left) || !RightOperand(p, pos, right)) return kFehlerKlammer;
        std::string t;
        if (!Combine(op, left, right, depth, t)) return t;
        if (!ReplaceFirst(p, left + op + right, "(" + t + ")")) return kFehlerUnauswertbar;
        Normalise(p);
      }
    }

    // 5. Parentheses, the first one each time.
    for (std::size_t pos; (pos = p.find('(')) != std::string::npos;) {
      if (!Spend()) return kFehlerUnauswertbar;
      std::string contents;
      if (!Argument(p, pos + 1, contents)) return kFehlerKlammer;
      const std::string r = Evaluate(contents, depth + 1);
      if (IsError(r)) return r;
      if (!ReplaceFirst(p, "(" + contents + ")", r)) return kFehlerUnauswertbar;
      Normalise(p);
    }

    // 6. Additions: while a "+" stands after the first character.
    std::string q = HideExponentSigns(p);
    for (std::size_t pos; (pos = q.find('+')) != std::string::npos && pos > 0;) {
      if (!Spend()) return kFehlerUnauswertbar;
      if (!SumStep(p, q, pos, depth)) return error_;
    }

    // 7. Subtractions: a leading "-" is the sign of the first operand.
    q = HideExponentSigns(p);
    for (std::size_t pos; (pos = q.find('-', 1)) != std::string::npos;) {
      if (!Spend()) return kFehlerUnauswertbar;
      if (!SumStep(p, q, pos, depth)) return error_;
    }

    // 8. What remains.
    const std::string t = FormulaNumberText(FormulaTextValue(p));
    return t.empty() ? kFehlerUeberlauf : t;
  }

 private:
  bool Spend() { return budget_-- > 0; }

  // Evaluates both operands and applies op; t is the result's number text,
  // or the error text when false.
  bool Combine(char op, const std::string& left, const std::string& right, int depth, std::string& t) {
    const std::string a = Evaluate(left, depth + 1);
    if (IsError(a)) {
      t = a;
      return false;
    }
    const std::string b = Evaluate(right, depth + 1);
    if (IsError(b)) {
      t = b;
      return false;
    }
    double y = 0;
    if (const char* err = ApplyOperator(op, FormulaTextValue(a), FormulaTextValue(b), y)) {
      t = err;
      return false;
    }
    t = FormulaNumberText(y);
    if (t.empty()) {
      t = kFehlerUeberlauf;
      return false;
    }
    return true;
  }

  // One addition or subtraction at q[pos]: the result's number text (without
  // parentheses) replaces the operands in p.
  bool SumStep(std::string& p, std::string& q, std::size_t pos, int depth) {
    std::string left, right;
    if (!LeftOperand(q, pos, left) || !RightOperand(q, pos, right)) {
      error_ = kFehlerKlammer;
      return false;
    }
    left = ShowExponentSigns(left);
    right = ShowExponentSigns(right);
    const char op = q[pos];
    std::string t;
    if (!Combine(op, left, right, depth, t)) {
      error_ = t;
      return false;
    }
    if (!ReplaceFirst(p, left + op + right, t)) {
      error_ = kFehlerUnauswertbar;
      return false;
    }
    Normalise(p);
    q = HideExponentSigns(p);
    return true;
  }

  long budget_;
  std::string error_;
};

}  // namespace

// ---- number text ---------------------------------------------------------------

std::string FormulaNumberText(double v) { return NumberTextOf(v); }
std::string FormulaNumberText(long double v) { return NumberTextOf(v); }

double FormulaTextValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty() || NumberLength(text, false) != text.size()) return 0;
  const bool negative = text.front() == '-';
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  const double v = UnsignedValue(text);
  return negative ? -v : v;
}

double RoundToNumberText(double v) {
  if (v == 0) return 0.0;
  const double a = std::fabs(v);
  if (a <= DBL_MAX && a >= DBL_MIN) {
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = static_cast<int>(bits >> 52) - 1023;  // a in [2^e2, 2^(e2+1))
    const int k = (e2 * 78913) >> 18;                     // floor(e2 * log10(2))
    double r;
    if (RoundFast(a, k, r)) return v < 0 ? -r : r;
  }
  return FormulaTextValue(FormulaNumberText(v));
}

double RoundToNumberText(long double v) {
  const double d = static_cast<double>(v);
  if (static_cast<long double>(d) == v) return RoundToNumberText(d);
  if (!std::isfinite(v)) return d;
  const long double a = std::fabs(v);
  int e2;  // a in [2^e2, 2^(e2+1))
  if constexpr (kNativeExtended) {
    uint16_t top;  // sign and biased exponent, above the 64-bit mantissa
    std::memcpy(&top, reinterpret_cast<const unsigned char*>(&a) + 8, sizeof top);
    e2 = static_cast<int>(top & 0x7FFF) - 16383;
  } else {
    std::frexp(a, &e2);
    --e2;
  }
  const int k = (e2 * 78913) >> 18;  // floor(e2 * log10(2))
  double r;
  if (RoundFast(a, k, r)) return v < 0 ? -r : r;
  return FormulaTextValue(FormulaNumberText(v));
}

std::string EvaluateFormulaText(std::string_view text) {
  if (text.size() > kMaxFormulaText) return kFehlerUnauswertbar;
  std::string p(text);
  // Blanks go first: the number text of a positive input begins with one,
  // and a blank in front of a sign would end an operand scan early.
  p.erase(std::remove(p.begin(), p.end(), ' '), p.end());
  return TextEvaluator(StepBudget(p.size())).Evaluate(std::move(p), 0);
}

double FormelBerechnung(std::string_view text) {
  if (text.empty()) return 0;
  const std::string r = EvaluateFormulaText(text);
  if (IsError(r)) return 0;
  return FormulaTextValue(r);
}

bool SubstituteInputs(std::string_view formula, const Value* inputs, int32_t n, std::string& out) {
  out.assign(formula);
  for (int32_t k = 0; k < n; ++k) {
    const std::string name = "E" + std::to_string(k);
    std::string text;
    for (std::size_t pos = 0; (pos = out.find(name, pos)) != std::string::npos;) {
      const std::size_t end = pos + name.size();
      if (end < out.size() && IsDigit(out[end])) {
        pos = end;
        continue;
      }
      if (text.empty()) {
        text = FormulaNumberText(static_cast<long double>(inputs[k]));
        if (text.empty()) return false;
      }
      out.replace(pos, name.size(), text);
      pos += text.size();
    }
  }
  return true;
}

double EvaluateFormulaLiterally(std::string_view formula, const Value* inputs, int32_t n) {
  if (formula.empty()) return 0;
  std::string text;
  if (!SubstituteInputs(formula, inputs, n, text)) return 0;
  if (text.size() > kMaxFormulaText) return 0;
  return FormelBerechnung(text);
}

std::size_t SubstitutedLength(std::string_view formula, int32_t n) {
  const std::vector<Value> zeros(static_cast<std::size_t>(std::max(n, 0)), 0);
  std::string text;
  SubstituteInputs(formula, zeros.data(), n, text);
  return text.size();
}

// ---- the compiled form ---------------------------------------------------------
//
// The formula is tokenised once: numbers, the operator and sign characters,
// parentheses, the six function names (each with its "(") and the input
// names. A token stands for exactly the characters the literal evaluator
// would see there, and the rewriting steps above are done on tokens: the
// same scans, the same first occurrences, the same normalisation. Only
// formulas whose tokens keep that correspondence under every input value
// are compiled: known names only, no two signs in a row (a negative input
// then adds at most one), no number or input directly next to another,
// balanced parentheses.
//
// Which steps are taken depends on the values only through signs: a
// negative number brings its "-" into the text, where it may merge with
// the sign before it. So a run of the token rewriting is recorded as a
// straight line of arithmetic with a guard at every sign it depended on.
// Later evaluations replay that line; at a guard that goes the other way
// they continue on the line recorded for that sign, and where none is
// recorded yet the token rewriting runs again and adds one. A formula thus
// becomes a small tree of straight-line programs, one branch per sign
// pattern the inputs actually show.

namespace {

enum class Tk : uint8_t { Num, Plus, Minus, Mul, Div, Pow, LParen, RParen, Sin, Cos, Abs, Log, Ln, Int, Input };

// Num: the register holding the number (its magnitude is the number);
// Input (in the formula's token list): the input index.
struct Token {
  int32_t Reg;
  Tk Kind;
};

inline bool IsSign(Tk t) { return t == Tk::Plus || t == Tk::Minus; }
inline bool IsFunction(Tk t) { return t >= Tk::Sin && t <= Tk::Int; }
inline bool Opens(Tk t) { return t == Tk::LParen || IsFunction(t); }

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A value in a register, negated or not (a zero is always +0).
struct Operand {
  int32_t Reg;
  bool Negate;
};

enum class Op : uint8_t {
  Input,       // D = input A rounded, as a magnitude; 0 overall when it is not finite
  GuardInput,  // input A negative? as Expect, else continue at Alt
  Guard,       // operand A negative? as Expect, else continue at Alt
  Check,       // register A finite, else 0 overall
  Function,    // D = rounded function Sub of operand A; 0 overall on an error
  Binary,      // D = rounded operand A (Sub) operand B; 0 overall on an error
  Result,      // the value: operand A
  Fail,        // an error of the text itself: 0
  Open,        // not recorded yet
  Jump,        // continue at Alt
};

struct Instr {
  Op Kind;
  char Sub;
  bool NegA, NegB, Expect;
  int32_t A, B, D, Alt;
};

// Recorded lines beyond this many instructions are not kept; evaluations
// on sign patterns not recorded by then rewrite tokens every time.
constexpr std::size_t kMaxTrace = 4096;

bool SameStep(const Instr& a, const Instr& b) {
  return a.Kind == b.Kind && a.Sub == b.Sub && a.NegA == b.NegA && a.NegB == b.NegB && a.A == b.A && a.B == b.B &&
         a.D == b.D;
}

}  // namespace

struct CompiledFormula::Engine {
  std::vector<Token> Program;
  int32_t Inputs = 0;
  // Registers: the formula's numbers, a zero, then those of one evaluation.
  std::vector<double> R;
  int32_t ZeroReg = 0;
  int32_t FirstFree = 0;
  std::vector<int32_t> InputReg;
  // The last value of each input and its rounded magnitude: inputs often
  // stay the same from one cycle to the next.
  std::vector<Value> LastInput;
  std::vector<double> LastRounded;
  std::vector<std::unique_ptr<std::vector<Token>>> Levels;
  long Budget = 0;
  long BudgetPerRun = 0;
  const Value* In = nullptr;

  bool Recording = false;
  std::vector<Instr> Rec;
  std::vector<Instr> Trace{Instr{Op::Open, 0, false, false, false, 0, 0, 0, -1}};
  std::size_t RegsNeeded = 0;
  bool TraceFull = false;

  // ---- replay ----

  double Load(int32_t reg, bool negate) const {
    const double r = R[reg];
    const double v = negate ? -r : r;
    return v == 0 ? 0.0 : v;
  }

  // The magnitude of input k as its number text gives it.
  double Rounded(int32_t k, Value x) {
    if (std::memcmp(&x, &LastInput[k], ValueCell::kValueBytes) != 0) {
      LastInput[k] = x;
      LastRounded[k] = RoundToNumberText(std::fabs(x));
    }
    return LastRounded[k];
  }

  // The recorded value, or false when this sign pattern is not recorded.
  bool Replay(const Value* in, double& out) {
    for (int32_t pc = 0;;) {
      const Instr& I = Trace[pc];
      switch (I.Kind) {
        case Op::Input: {
          const Value x = in[I.A];
          if (!std::isfinite(x)) return out = 0, true;
          R[I.D] = Rounded(I.A, x);
          ++pc;
          break;
        }
        case Op::GuardInput:
          if ((in[I.A] < 0) == I.Expect) {
            ++pc;
          } else {
            if (I.Alt < 0) return false;
            pc = I.Alt;
          }
          break;
        case Op::Guard: {
          const double v = Load(I.A, I.NegA);
          if (!std::isfinite(v)) return out = 0, true;
          if ((v < 0) == I.Expect) {
            ++pc;
          } else {
            if (I.Alt < 0) return false;
            pc = I.Alt;
          }
          break;
        }
        case Op::Check:
          if (!std::isfinite(R[I.A])) return out = 0, true;
          ++pc;
          break;
        case Op::Function: {
          const double x = Load(I.A, I.NegA);
          double y = 0;
          if (!std::isfinite(x) || ApplyFunction(static_cast<Fn>(I.Sub), x, y) || !std::isfinite(y))
            return out = 0, true;
          R[I.D] = RoundToNumberText(y);
          ++pc;
          break;
        }
        case Op::Binary: {
          const double a = Load(I.A, I.NegA), b = Load(I.B, I.NegB);
          double y = 0;
          if (!std::isfinite(a) || !std::isfinite(b) || ApplyOperator(I.Sub, a, b, y) || !std::isfinite(y))
            return out = 0, true;
          R[I.D] = RoundToNumberText(y);
          ++pc;
          break;
        }
        case Op::Result: {
          const double v = Load(I.A, I.NegA);
          out = std::isfinite(v) ? v : 0;
          return true;
        }
        case Op::Fail:
          return out = 0, true;
        case Op::Open:
          return false;
        case Op::Jump:
          pc = I.Alt;
          break;
      }
    }
  }

  // Adds the line just recorded to the tree: it follows the tree as far as
  // their guards agree and continues where the tree has nothing.
  void Insert() {
    if (TraceFull) return;
    if (Trace.size() + Rec.size() + 1 > kMaxTrace) {
      TraceFull = true;
      return;
    }
    std::size_t pc = 0, j = 0;
    auto append = [&](std::size_t from) {
      const int32_t start = static_cast<int32_t>(Trace.size());
      Trace.insert(Trace.end(), Rec.begin() + static_cast<std::ptrdiff_t>(from), Rec.end());
      return start;
    };
    while (j < Rec.size()) {
      Instr& S = Trace[pc];
      if (S.Kind == Op::Jump) {
        pc = static_cast<std::size_t>(S.Alt);
        continue;
      }
      if (S.Kind == Op::Open) {
        const int32_t start = append(j);
        Trace[pc] = Instr{Op::Jump, 0, false, false, false, 0, 0, 0, start};
        return;
      }
      const Instr& r = Rec[j];
      if (!SameStep(S, r)) {  // cannot happen: the rewriting is deterministic
        TraceFull = true;
        return;
      }
      if ((S.Kind == Op::Guard || S.Kind == Op::GuardInput) && S.Expect != r.Expect) {
        if (S.Alt < 0) {
          const int32_t start = append(j + 1);
          Trace[pc].Alt = start;  // Trace may have moved: index again
          return;
        }
        pc = static_cast<std::size_t>(S.Alt);
        ++j;
        continue;
      }
      if (S.Kind == Op::Result || S.Kind == Op::Fail) return;
      ++pc;
      ++j;
    }
  }

  // ---- the token rewriting, recording as it goes ----

  void Emit(Op kind, char sub = 0, Operand a = {0, false}, Operand b = {0, false}, int32_t d = 0, bool expect = false) {
    if (Recording) Rec.push_back(Instr{kind, sub, a.Negate, b.Negate, expect, a.Reg, b.Reg, d, -1});
  }
  bool Fail() {
    Emit(Op::Fail);
    return false;
  }

  int32_t NewReg() {
    R.push_back(0);
    return static_cast<int32_t>(R.size() - 1);
  }

  std::vector<Token>& Level(std::size_t depth) {
    while (Levels.size() <= depth) Levels.push_back(std::make_unique<std::vector<Token>>());
    return *Levels[depth];
  }

  static std::size_t Find(const std::vector<Token>& p, Tk kind, std::size_t from = 0) {
    for (std::size_t i = from; i < p.size(); ++i)
      if (p[i].Kind == kind) return i;
    return kNone;
  }

  static std::size_t FirstOpening(const std::vector<Token>& p) {
    for (std::size_t i = 0; i < p.size(); ++i)
      if (Opens(p[i].Kind)) return i;
    return kNone;
  }

  static bool MatchClose(const std::vector<Token>& p, std::size_t from, std::size_t& close) {
    int depth = 1;
    for (std::size_t k = from; k < p.size(); ++k) {
      if (Opens(p[k].Kind)) ++depth;
      if (p[k].Kind == Tk::RParen && --depth == 0) {
        close = k;
        return true;
      }
    }
    return false;
  }

  static bool LeftStart(const std::vector<Token>& p, std::size_t op, std::size_t& start) {
    const Tk o = p[op].Kind;
    int count = 0;
    for (std::size_t k = op; k-- > 0;) {
      const Tk t = p[k].Kind;
      if (t == Tk::RParen) {
        ++count;
      } else if (Opens(t)) {
        if (--count < 0) {
          start = k + 1;
          return true;
        }
      } else if ((t == Tk::Mul || t == Tk::Div) && count == 0) {
        start = k + 1;
        return true;
      } else if (IsSign(t) && count == 0) {
        start = k > 0 ? k + 1 : (IsSign(o) ? 0 : 1);
        return true;
      }
    }
    if (count != 0) return false;
    start = 0;
    return true;
  }

  static bool RightEnd(const std::vector<Token>& p, std::size_t op, std::size_t& end) {
    const std::size_t start = op + 1;
    int count = 0;
    for (std::size_t k = start; k < p.size(); ++k) {
      const Tk t = p[k].Kind;
      bool stop = false;
      if (Opens(t))
        ++count;
      else if (t == Tk::RParen)
        stop = --count < 0;
      else if ((t == Tk::Mul || t == Tk::Div) && count == 0)
        stop = true;
      else if (IsSign(t) && count == 0 && k != start)
        stop = true;
      if (stop) {
        end = k;
        return true;
      }
    }
    if (count != 0) return false;
    end = p.size();
    return true;
  }

  static void Normalise(std::vector<Token>& p) {
    bool pair = false;
    for (std::size_t k = 1; k < p.size() && !pair; ++k) pair = IsSign(p[k - 1].Kind) && IsSign(p[k].Kind);
    if (!pair) return;
    // The four replacements in their order, each until none is left.
    static constexpr Tk kPairs[][3] = {{Tk::Plus, Tk::Plus, Tk::Plus},
                                       {Tk::Plus, Tk::Minus, Tk::Minus},
                                       {Tk::Minus, Tk::Plus, Tk::Minus},
                                       {Tk::Minus, Tk::Minus, Tk::Plus}};
    for (const auto& r : kPairs) {
      for (std::size_t k = 1; k < p.size();) {
        if (p[k - 1].Kind == r[0] && p[k].Kind == r[1]) {
          p[k - 1].Kind = r[2];
          p.erase(p.begin() + static_cast<std::ptrdiff_t>(k));
          k = 1;  // the first occurrence again
        } else {
          ++k;
        }
      }
    }
  }

  // Tokens [from, to) become the number text of a value whose magnitude is
  // in register reg: "-" when negative, in parentheses or bare. The sign
  // decides what follows, so it is guarded.
  void Replace(std::vector<Token>& p, std::size_t from, std::size_t to, Operand value, bool parens) {
    const bool negative = Load(value.Reg, value.Negate) < 0;
    Emit(Op::Guard, 0, value, {0, false}, 0, negative);
    Token t[4];
    int n = 0;
    if (parens) t[n++] = {0, Tk::LParen};
    if (negative) t[n++] = {0, Tk::Minus};
    t[n++] = {value.Reg, Tk::Num};
    if (parens) t[n++] = {0, Tk::RParen};
    const std::size_t old = to - from;
    if (old > static_cast<std::size_t>(n))
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(from + n), p.begin() + static_cast<std::ptrdiff_t>(to));
    else if (old < static_cast<std::size_t>(n))
      p.insert(p.begin() + static_cast<std::ptrdiff_t>(to), n - old, Token{});
    std::copy(t, t + n, p.begin() + static_cast<std::ptrdiff_t>(from));
  }

  // The value of a text that is [sign] number; any other text is 0.
  bool ValueOf(const Token* p, std::size_t n, Operand& out) {
    int32_t reg;
    bool minus = false;
    if (n == 1 && p[0].Kind == Tk::Num) {
      reg = p[0].Reg;
    } else if (n == 2 && IsSign(p[0].Kind) && p[1].Kind == Tk::Num) {
      reg = p[1].Reg;
      minus = p[0].Kind == Tk::Minus;
    } else {
      out = {ZeroReg, false};
      return true;
    }
    const double r = R[reg];
    if (!std::isfinite(r)) {
      Emit(Op::Check, 0, {reg, false});
      return false;
    }
    out = {reg, minus != (r < 0)};  // the number is |r|
    return true;
  }

  bool Spend() { return Budget-- > 0 || Fail(); }

  bool Eval(const Token* src, std::size_t n, std::size_t depth, Operand& out) {
    if (depth > static_cast<std::size_t>(kMaxDepth)) return Fail();
    // A lone number (with its sign) has nothing to rewrite.
    if (n <= 2 && (n == 1 ? src[0].Kind == Tk::Num : n == 2 && IsSign(src[0].Kind) && src[1].Kind == Tk::Num))
      return ValueOf(src, n, out);
    std::vector<Token>& p = Level(depth);
    p.assign(src, src + n);
    return Reduce(depth, out);
  }

  // The rounded result of an operation in a new register.
  bool Result(double y, int32_t reg) {
    if (!std::isfinite(y)) return false;
    R[reg] = RoundToNumberText(y);
    return true;
  }

  bool Binary(std::vector<Token>& p, std::size_t i, char op, std::size_t depth, bool parens) {
    if (!Spend()) return false;
    std::size_t from, to;
    if (!LeftStart(p, i, from) || !RightEnd(p, i, to)) return Fail();
    Operand a, b;
    if (!Eval(p.data() + from, i - from, depth + 1, a) || !Eval(p.data() + i + 1, to - i - 1, depth + 1, b))
      return false;
    const int32_t d = NewReg();
    Emit(Op::Binary, op, a, b, d);
    double y = 0;
    if (ApplyOperator(op, Load(a.Reg, a.Negate), Load(b.Reg, b.Negate), y) || !Result(y, d)) return false;
    Replace(p, from, to, {d, false}, parens);
    Normalise(p);
    return true;
  }

  bool Reduce(std::size_t depth, Operand& out) {
    std::vector<Token>& p = *Levels[depth];

    static constexpr Tk kFunctions[] = {Tk::Sin, Tk::Cos, Tk::Abs, Tk::Log, Tk::Ln, Tk::Int};
    for (int f = 0; f < 6; ++f) {
      for (std::size_t i; (i = Find(p, kFunctions[f])) != kNone;) {
        if (!Spend()) return false;
        std::size_t close;
        if (!MatchClose(p, i + 1, close)) return Fail();
        Operand x;
        if (!Eval(p.data() + i + 1, close - i - 1, depth + 1, x)) return false;
        const int32_t d = NewReg();
        Emit(Op::Function, static_cast<char>(f), x, {0, false}, d);
        double y = 0;
        if (ApplyFunction(static_cast<Fn>(f), Load(x.Reg, x.Negate), y) || !Result(y, d)) return false;
        Replace(p, i, close + 1, {d, false}, true);
        Normalise(p);
      }
    }

    static constexpr std::pair<Tk, char> kProducts[] = {{Tk::Pow, '^'}, {Tk::Mul, '*'}, {Tk::Div, '/'}};
    for (const auto& [kind, op] : kProducts)
      for (std::size_t i; (i = Find(p, kind)) != kNone;)
        if (!Binary(p, i, op, depth, true)) return false;

    for (std::size_t i; (i = FirstOpening(p)) != kNone;) {
      if (!Spend()) return false;
      std::size_t close;
      // Functions are gone by now; a "(" inside one cannot be replaced alone.
      if (p[i].Kind != Tk::LParen || !MatchClose(p, i + 1, close)) return Fail();
      Operand x;
      if (!Eval(p.data() + i + 1, close - i - 1, depth + 1, x)) return false;
      Replace(p, i, close + 1, x, false);
      Normalise(p);
    }

    for (std::size_t i; (i = Find(p, Tk::Plus)) != kNone && i > 0;)
      if (!Binary(p, i, '+', depth, false)) return false;
    for (std::size_t i; (i = Find(p, Tk::Minus, 1)) != kNone;)
      if (!Binary(p, i, '-', depth, false)) return false;

    return ValueOf(p.data(), p.size(), out);
  }

  // One evaluation by rewriting tokens, recorded when record is set.
  double Rewrite(const Value* in, bool record) {
    Recording = record;
    Rec.clear();
    R.resize(static_cast<std::size_t>(FirstFree));
    InputReg.assign(static_cast<std::size_t>(Inputs), -1);
    Budget = BudgetPerRun;
    std::vector<Token>& p = Level(0);
    p.clear();
    bool ok = true;
    for (const Token& t : Program) {
      if (t.Kind != Tk::Input) {
        p.push_back(t);
        continue;
      }
      const int32_t k = t.Reg;
      const Value x = in[k];
      if (InputReg[k] < 0) {
        const int32_t d = NewReg();
        Emit(Op::Input, 0, {k, false}, {0, false}, d);
        if (!std::isfinite(x)) {
          ok = false;
          break;
        }
        R[d] = Rounded(k, x);
        InputReg[k] = d;
        Emit(Op::GuardInput, 0, {k, false}, {0, false}, 0, x < 0);
      }
      if (x < 0) p.push_back({0, Tk::Minus});
      p.push_back({InputReg[k], Tk::Num});
    }
    Operand result{ZeroReg, false};
    ok = ok && Reduce(0, result);
    double out = 0;
    if (ok) {
      Emit(Op::Result, 0, result);
      out = Load(result.Reg, result.Negate);
    } else if (Rec.empty() || Rec.back().Kind != Op::Fail) {
      Emit(Op::Open);
    }
    // Registers stay as many as the longest recorded line uses, so that a
    // replay never writes past them.
    RegsNeeded = std::max(RegsNeeded, R.size());
    R.resize(RegsNeeded);
    if (record) Insert();
    Recording = false;
    return out;
  }
};

namespace {

// The formula's characters with every whole input name replaced by a mark
// (256 + k), as the literal substitution would replace it, then without
// blanks.
std::vector<int> MarkInputs(std::string_view formula, int32_t n) {
  std::vector<int> codes(formula.begin(), formula.end());
  for (int& c : codes) c = static_cast<unsigned char>(c);
  auto isDigit = [](int c) { return c >= '0' && c <= '9'; };
  std::vector<int> next;
  for (int32_t k = 0; k < n; ++k) {
    const std::string name = "E" + std::to_string(k);
    next.clear();
    for (std::size_t pos = 0; pos < codes.size();) {
      const std::size_t end = pos + name.size();
      bool match = end <= codes.size();
      for (std::size_t j = 0; j < name.size() && match; ++j) match = codes[pos + j] == name[j];
      if (match && !(end < codes.size() && isDigit(codes[end]))) {
        next.push_back(256 + k);
        pos = end;
      } else {
        next.push_back(codes[pos++]);
      }
    }
    codes.swap(next);
  }
  codes.erase(std::remove(codes.begin(), codes.end(), ' '), codes.end());
  return codes;
}

// Tokens of the marked formula; numbers get registers holding their values
// rounded as their number text would be. False on anything else.
bool Tokenise(const std::vector<int>& codes, std::vector<Token>& out, std::vector<double>& numbers) {
  for (std::size_t i = 0; i < codes.size();) {
    const int c = codes[i];
    if (c >= 256) {
      out.push_back({c - 256, Tk::Input});
      ++i;
      continue;
    }
    if ((c >= '0' && c <= '9') || c == '.') {
      // The same number the literal evaluator reads: digits with an optional
      // fraction, then an exponent only when digits follow its "E".
      std::string text;
      std::size_t j = i;
      auto digits = [&] {
        while (j < codes.size() && codes[j] >= '0' && codes[j] <= '9') text += static_cast<char>(codes[j++]);
      };
      digits();
      if (j < codes.size() && codes[j] == '.') {
        text += '.';
        ++j;
        digits();
      }
      if (text == ".") return false;
      if (j < codes.size() && codes[j] == 'E') {
        std::size_t k = j + 1;
        if (k < codes.size() && (codes[k] == '+' || codes[k] == '-')) ++k;
        if (k < codes.size() && codes[k] >= '0' && codes[k] <= '9') {
          for (std::size_t m = j; m < k; ++m) text += static_cast<char>(codes[m]);
          j = k;
          digits();
        }
      }
      double v = FormulaTextValue(text);
      if (std::isfinite(v)) v = RoundToNumberText(v);
      out.push_back({static_cast<int32_t>(numbers.size()), Tk::Num});
      numbers.push_back(v);
      i = j;
      continue;
    }
    static constexpr std::pair<char, Tk> kSingles[] = {{'+', Tk::Plus}, {'-', Tk::Minus},  {'*', Tk::Mul},
                                                       {'/', Tk::Div},  {'^', Tk::Pow},    {'(', Tk::LParen},
                                                       {')', Tk::RParen}};
    bool single = false;
    for (const auto& [ch, kind] : kSingles)
      if (c == ch) {
        out.push_back({0, kind});
        ++i;
        single = true;
        break;
      }
    if (single) continue;
    static constexpr Tk kFunctions[] = {Tk::Sin, Tk::Cos, Tk::Abs, Tk::Log, Tk::Ln, Tk::Int};
    bool function = false;
    for (int f = 0; f < 6 && !function; ++f) {
      const std::string_view name = kPrefixes[f];
      if (i + name.size() > codes.size()) continue;
      bool match = true;
      for (std::size_t j = 0; j < name.size() && match; ++j) match = codes[i + j] == name[j];
      if (match) {
        out.push_back({0, kFunctions[f]});
        i += name.size();
        function = true;
      }
    }
    if (!function) return false;
  }
  return true;
}

// expr := [sign] operand (op [sign after * / ^] operand)*
// operand := number | input | "(" expr ")" | function expr ")"
class Grammar {
 public:
  explicit Grammar(const std::vector<Token>& t) : t_(t) {}
  bool Accepts() { return Expression() && i_ == t_.size(); }

 private:
  bool At(Tk k) const { return i_ < t_.size() && t_[i_].Kind == k; }
  bool Expression() {
    if (At(Tk::Plus) || At(Tk::Minus)) ++i_;
    if (!Operand()) return false;
    while (At(Tk::Plus) || At(Tk::Minus) || At(Tk::Mul) || At(Tk::Div) || At(Tk::Pow)) {
      const Tk op = t_[i_++].Kind;
      if (!IsSign(op) && (At(Tk::Plus) || At(Tk::Minus))) ++i_;
      if (!Operand()) return false;
    }
    return true;
  }
  bool Operand() {
    if (At(Tk::Num) || At(Tk::Input)) {
      ++i_;
      return true;
    }
    if (i_ < t_.size() && Opens(t_[i_].Kind)) {
      ++i_;
      if (!Expression() || !At(Tk::RParen)) return false;
      ++i_;
      return true;
    }
    return false;
  }

  const std::vector<Token>& t_;
  std::size_t i_ = 0;
};

}  // namespace

CompiledFormula::CompiledFormula() = default;
CompiledFormula::~CompiledFormula() = default;
CompiledFormula::CompiledFormula(CompiledFormula&&) noexcept = default;
CompiledFormula& CompiledFormula::operator=(CompiledFormula&&) noexcept = default;

bool CompiledFormula::Compile(std::string_view formula, int32_t n) {
  compiled_ = false;
  engine_.reset();
  // Too long for the literal evaluator is an error for both.
  if (SubstitutedLength(formula, n) > kMaxFormulaText) return false;
  std::vector<Token> program;
  std::vector<double> numbers;
  if (!Tokenise(MarkInputs(formula, n), program, numbers)) return false;
  if (!program.empty() && !Grammar(program).Accepts()) return false;
  auto e = std::make_unique<Engine>();
  e->Program = std::move(program);
  e->Inputs = n;
  e->LastInput.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  e->LastRounded.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  e->R = std::move(numbers);
  e->ZeroReg = static_cast<int32_t>(e->R.size());
  e->R.push_back(0.0);
  e->FirstFree = static_cast<int32_t>(e->R.size());
  // A formula the grammar accepts takes a few steps per token, far below
  // either evaluator's budget; the budget only guards the loops.
  e->BudgetPerRun = StepBudget(e->Program.size());
  engine_ = std::move(e);
  compiled_ = true;
  return true;
}

double CompiledFormula::Evaluate(const Value* inputs) {
  if (!compiled_) return 0;
  Engine& e = *engine_;
  if (e.Program.empty()) return 0;
  double out = 0;
  if (e.Replay(inputs, out)) return out;
  return e.Rewrite(inputs, !e.TraceFull);
}

void FormulaEvaluator::Set(std::string_view formula, int32_t n) {
  formula_ = std::string(formula);  // a copy first: formula may view formula_ itself
  n_ = n;
  tooLong_ = SubstitutedLength(formula_, n_) > kMaxFormulaText;
  compiled_.Compile(formula_, n_);
}

}  // namespace telvarin
