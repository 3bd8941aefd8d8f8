// Example: a ring oscillator clocks a "send value" component on COM1. On
// every falling edge it sends the byte 02, the supply voltage as " 005,00"
// and CR LF. Run it against a device with telvarin-cli run --port
// COM1=/dev/ttyUSB0 (or a pseudo-terminal).
#include "hardware/bt_hardware.h"
#include "hardware/io_com.h"
#include "tools/circuit_gen.h"
#include "tools/examples.h"

namespace telvarin::gen {

namespace {

void SerialSendValue(TPlatine& sheet) {
  std::vector<TIOBauteil*> ring = BuildInverterRing(sheet, 3);
  TIOBauteil* vcc = Place(sheet, "TBTVcc", 100, 1200);
  auto* send = static_cast<hw::TBTHardware*>(Place(sheet, "TBTCOM_SendValue", 1500, 1000));
  auto* com = static_cast<hw::TComInterface*>(send->Interface());
  com->SetComNumber(1);
  com->SetPrefixText("$02");
  auto* port = static_cast<hw::TComZahlOutPort*>(com->ComPort());
  port->IntDigits = 3;
  port->Decimals = 2;
  Route(sheet, vcc, 0, send, 0, 1200);
  Route(sheet, ring[2], 0, send, 1, 1300);
}

const RegisterExample regSerial{"serial_send_value.prj", SerialSendValue};

}  // namespace

}  // namespace telvarin::gen
