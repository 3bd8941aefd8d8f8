// The formula evaluator of the formula block. The inputs are written into
// the formula as number texts, and the text is then reduced step by step:
// each sub-expression is replaced by its value, written back as text, until
// one number is left. Its grouping rules are its own (all multiplications
// before any division, all additions before any subtraction, powers to the
// right, (-2)^0 = -2); users' formulas rely on them, so they are kept.
//
// Two evaluators give the same results: the literal one rewrites strings as
// described; the compiled one (CompiledFormula) does the same rewriting on a
// token list made once per formula, with the 15-digit rounding of every
// intermediate result done arithmetically. Formulas the compiler cannot
// tokenise faithfully are left to the literal evaluator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace telvarin {

// Error texts; any result containing "FEHLER:" is an error.
inline constexpr const char* kFehlerKlammer = "FEHLER: Klammerfehler";
inline constexpr const char* kFehlerDivision = "FEHLER: Division durch Null";
inline constexpr const char* kFehlerLogarithmus = "FEHLER: Logarithmus von negativer Zahl";
// A result beyond the range of a double (for example 1E300*1E300, or an input
// that is not a number): the number text cannot hold it.
inline constexpr const char* kFehlerUeberlauf = "FEHLER: Überlauf";
// A rewriting step that cannot go on (a text to replace is not found, or the
// formula takes far more steps than its length allows).
inline constexpr const char* kFehlerUnauswertbar = "FEHLER: Formel nicht auswertbar";

// The longest text, with the inputs written in, that either evaluator takes;
// a longer one is an error (output 0). The literal rewriting costs about the
// square of the length in every step, so a project file could otherwise
// stall the run; at this length one evaluation stays within milliseconds.
inline constexpr std::size_t kMaxFormulaText = 2048;

// The length of the formula with the inputs written in. Every input's number
// text has 23 characters, so it does not depend on the values.
std::size_t SubstitutedLength(std::string_view formula, int32_t n);

// The number text: 23 characters, a sign (blank or "-"), one digit, ".",
// 14 digits, "E", the exponent's sign and four digits. Empty when v is not
// finite.
std::string FormulaNumberText(double v);
std::string FormulaNumberText(long double v);

// The value of a number text: the double nearest to it when the text (after
// leading blanks) is a complete number, otherwise 0.
double FormulaTextValue(std::string_view text);

// The value of FormulaNumberText(v), computed without text: v rounded to 15
// significant digits. -0 gives +0; v must be finite.
double RoundToNumberText(double v);
double RoundToNumberText(long double v);

// The literal evaluator: evaluate(text) as a number text or an error text.
std::string EvaluateFormulaText(std::string_view text);

// The entry of the literal evaluator: 0 for an empty text and for errors,
// otherwise the value of the resulting number text.
double FormelBerechnung(std::string_view text);

// Writes input k (k < n) for every whole name Ek (not followed by a further
// digit). False when a name stands for an input that is not a finite value.
bool SubstituteInputs(std::string_view formula, const Value* inputs, int32_t n, std::string& out);

// Inputs written into the formula and evaluated literally.
double EvaluateFormulaLiterally(std::string_view formula, const Value* inputs, int32_t n);

// The compiled form of one formula for a given input count.
class CompiledFormula {
 public:
  CompiledFormula();
  ~CompiledFormula();
  CompiledFormula(CompiledFormula&&) noexcept;
  CompiledFormula& operator=(CompiledFormula&&) noexcept;

  // Compiles formula for n inputs; false (and nothing compiled) when its
  // text cannot be tokenised faithfully.
  bool Compile(std::string_view formula, int32_t n);
  bool Compiled() const { return compiled_; }

  // Exactly what EvaluateFormulaLiterally gives for the same formula.
  double Evaluate(const Value* inputs);

 private:
  struct Engine;
  bool compiled_ = false;
  std::unique_ptr<Engine> engine_;
};

// The formula as the block evaluates it: compiled where possible, literal
// otherwise.
class FormulaEvaluator {
 public:
  void Set(std::string_view formula, int32_t n);
  const std::string& Formula() const { return formula_; }
  bool Compiled() const { return compiled_.Compiled(); }
  double Evaluate(const Value* inputs) {
    if (compiled_.Compiled()) return compiled_.Evaluate(inputs);
    return tooLong_ ? 0 : EvaluateFormulaLiterally(formula_, inputs, n_);
  }

 private:
  std::string formula_;
  int32_t n_ = 0;
  bool tooLong_ = false;  // beyond kMaxFormulaText: 0 without substituting every step
  CompiledFormula compiled_;
};

}  // namespace telvarin
