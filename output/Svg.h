// The symbol as SVG: one path of the library's rectangles on a white page,
// sized in millimetres for the output resolution.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "OutputSymbol.h"

std::optional<QByteArray> WriteSvg(const TOutputSymbol& Symbol, int Dpi, QString* Error);
