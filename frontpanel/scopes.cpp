#include "frontpanel/scopes.h"

#include "core/language.h"

namespace telvarin {

namespace {
const RegisterElement<TFP_Scope> kRegScope;
const RegisterElement<TFP_Analyser> kRegAnalyser;
}  // namespace

TFP_Scope::TFP_Scope() {
  Width = 400;
  Height = 310;
  Hint = Tr("2-Kanal-Scope", "2-Channel-Scope");
}

void TFP_Scope::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
}

TFP_Analyser::TFP_Analyser() {
  Width = 400;
  Height = 310;
  Hint = Tr("8-Kanal-Analyser", "Logic analyser");
}

}  // namespace telvarin
