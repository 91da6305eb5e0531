// Build dates in the form "Mmm dd yyyy" with a two-digit day. The compiler's
// __DATE__ pads a one-digit day with a blank ("Dec  6 2026"); this fills in
// the zero at compile time. consteval: no code is emitted, so level sources
// may include it as well.
#pragma once

namespace vxa::core {

struct BuildDate {
  char text[12];
};

consteval BuildDate build_date(const char (&date)[12]) {
  BuildDate d{};
  for (int i = 0; i < 11; ++i) d.text[i] = date[i];
  if (d.text[4] == ' ') d.text[4] = '0';
  d.text[11] = '\0';
  return d;
}

}  // namespace vxa::core
