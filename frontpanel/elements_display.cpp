#include "frontpanel/elements_display.h"

#include <algorithm>
#include <cstdio>

#include "core/language.h"

namespace telvarin {

namespace {
const RegisterElement<TPLED> kRegLed;
const RegisterElement<TDuoLED> kRegDuoLed;
const RegisterElement<TPLampe> kRegLampe;
const RegisterElement<TLEDBAR> kRegLedBar;
const RegisterElement<TLeuchtbalken> kRegLeuchtbalken;
const RegisterElement<TNumDisplay> kRegNumDisplay;
const RegisterElement<THexDisplay> kRegHexDisplay;
const RegisterElement<T7Segment> kReg7Segment;
const RegisterElement<TASCII_Display> kRegAscii;
const RegisterElement<TMeter> kRegMeter;

// A colour whose stored value is negative keeps the current one.
void KeepingColour(FieldIO& io, Colour& c) {
  Colour v = c;
  io.Raw(v);
  if (io.Reading() && static_cast<int32_t>(v) >= 0) c = v;
}

template <typename T>
bool Change(T& field, const T& v) {
  if (field == v) return false;
  field = v;
  return true;
}
}  // namespace

// ---- LED ----------------------------------------------------------------------------

TPLED::TPLED() {
  Width = Height = 16;
  Hint = "LED";
}

void TPLED::SetEingeschaltet(bool on) {
  if (Change(Eingeschaltet, on)) Invalidate();
}

void TPLED::SetDuoLEDStatus(int32_t s) {
  if (s > 3 || s < 0) s = 0;
  if (Change(DuoLEDStatus, s)) Invalidate();
}

void TPLED::StoredFields(FieldIO& io) {
  io.Raw(Colour1);
  KeepingColour(io, Background);
  io.Raw(Shape);
  io.Raw(Groesse);
  if (io.Version() < 3) return;
  io.Raw(Colour2);
  io.Raw(Colour3);
}

// ---- plastic lamp -------------------------------------------------------------------

TPLampe::TPLampe() {
  Width = Height = 30;
  Hint = Tr("Plastikleuchte", "Plastic lamp");
}

void TPLampe::SetIstSpannung(double v) {
  if (Change(IstSpannung, v)) Invalidate();
}

void TPLampe::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.Raw(BaseColour);
  io.Raw(Shape);
  io.Integer(Angle);
  io.Integer(BorderWidth);
  io.Raw(BorderStyle);
  io.Float(NennSpannung);
}

// ---- bars -----------------------------------------------------------------------------

TLEDBAR::TLEDBAR() {
  Width = 20;
  Height = 120;
  Hint = Tr("LED-Bar", "LED bar");
}

void TLEDBAR::SetWert(double v) {
  if (Change(Wert, v)) Invalidate();
}

void TLEDBAR::SetWertAtOnce(double v) {
  const int16_t attack = LEDAttack, decay = LEDDecay;
  const uint8_t peak = LEDPeakHold;
  LEDAttack = LEDDecay = 0;
  LEDPeakHold = 0;
  SetWert(v);
  LEDAttack = attack;
  LEDDecay = decay;
  LEDPeakHold = peak;
}

void TLEDBAR::StoredFields(FieldIO& io) {
  io.Raw(Colour2);
  io.Raw(Colour3);
  io.Raw(Colour4);
  io.Raw(Colour1);
  io.Raw(T1);
  io.Raw(T2);
  io.Raw(T3);
  io.Raw(LEDShape);
  io.Raw(LEDAnzahl);
  io.Raw(LEDModus);
  io.Raw(LEDPeakHold);
  io.Raw(LEDAttack);
  io.Raw(LEDDecay);
  io.Raw(LEDOrientation);
  io.Raw(LEDSize);
  io.Raw(Von);
  io.Raw(Bis);
}

TLeuchtbalken::TLeuchtbalken() {
  Width = 20;
  Height = 120;
  Hint = Tr("Leuchtbalken", "Luminous row");
}

void TLeuchtbalken::SetWert(double v) {
  if (Change(Wert, v)) Invalidate();
}

void TLeuchtbalken::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.Raw(Colour2);
  io.Raw(Colour3);
  io.Raw(Colour4);
  io.Raw(Colour1);
  io.Raw(T1);
  io.Raw(T2);
  io.Raw(T3);
  io.Raw(LEDModus);
  io.Raw(LEDAttack);
  io.Raw(LEDDecay);
  io.Raw(LEDOrientation);
  io.Raw(Von);
  io.Raw(Bis);
}

// ---- numeric display ------------------------------------------------------------------

TNumDisplay::TNumDisplay() {
  Width = 100;
  Height = 30;
  Hint = Tr("Numerisches Display", "Numeric display");
}

void TNumDisplay::SetNDValue(double v) {
  if (Change(NDValue, v)) Invalidate();
}

void TNumDisplay::SetNDUserText(const std::string& t) {
  if (Change(NDUserText, t)) Invalidate();
}

std::string TNumDisplay::Shown() const {
  if (TextMode || !NDUserText.empty()) return NDUserText;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", NDValue);
  return buf;
}

void TNumDisplay::StoredFields(FieldIO& io) {
  io.Raw(FontName);
  io.Raw(FontHeight);
  io.Raw(FontStyle);
  KeepingColour(io, FontColour);
  KeepingColour(io, Background);
  io.Raw(Autorange);
  io.Raw(NDEinheit);
  io.Raw(NDFormat);
  io.Raw(NDVorKomma);
  io.Raw(NDNachKomma);
  io.Raw16(Width);
  io.Raw16(Height);
}

// ---- hex digit, 7 segments, ASCII ---------------------------------------------------------

THexDisplay::THexDisplay() {
  Width = 27;
  Height = 41;
  Hint = Tr("HEX-Display", "HEX display");
}

void THexDisplay::SetStand(int32_t v) {
  if (Change(Stand, v)) Invalidate();
}

void THexDisplay::StoredFields(FieldIO& io) {
  io.Raw(ZeichenFarbe);
  io.Raw(BKFarbe);
}

T7Segment::T7Segment() {
  Width = 30;
  Height = 50;
  Hint = Tr("7-Segment-Anzeige", "7-Segment display");
}

void T7Segment::SetSegments(int32_t pattern) {
  if (Change(Segments, pattern & 0x7F)) Invalidate();
}

void T7Segment::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.Raw(LitColour);
  io.Raw(UnlitColour);
}

TASCII_Display::TASCII_Display() {
  Width = 150;
  Height = 60;
  Hint = Tr("ASCII-Display", "ASCII display");
}

void TASCII_Display::Append(uint8_t code) {
  Text.push_back(static_cast<char>(code));
  Invalidate();
}

void TASCII_Display::ClearText() {
  if (Text.empty()) return;
  Text.clear();
  Invalidate();
}

void TASCII_Display::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.String(FontName);
  io.Integer(FontHeight);
  io.Raw(FontStyle);
  io.Raw(FontColour);
  io.Raw(FieldColour);
}

// ---- meter -----------------------------------------------------------------------------------

TMeter::TMeter() {
  Width = 150;
  Height = 100;
  Hint = Tr("Zeigerinstrument", "Meter");
}

void TMeter::SetMWert(double v) {
  if (Change(MWert, v)) Invalidate();
}

void TMeter::StoredFields(FieldIO& io) {
  io.Raw(MLinks);
  io.Raw(MRechts);
  io.Raw(MEinheit);
  io.Raw(Caption);
  io.Raw(MTraegheit);
  io.Raw(MSkalenteile);
  io.Raw(MGrossStart);
  io.Raw(MGrossSchritt);
  io.Raw(FarbStil);
  io.Raw16(Width);
  if (io.Version() < 3) {
    if (io.Reading()) Height = Width * 2 / 3;
    return;
  }
  io.Raw(TextColour);
  io.Raw(NeedleColour);
  io.Raw(MirrorColour);
  io.Raw(BackColour);
  io.Integer(Height);
  io.Integer(DialStyle);
  io.Integer(MCharacteristic);
  io.Integer(ScaleDivision);
}

}  // namespace telvarin
