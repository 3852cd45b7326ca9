// The program's own texts, where more than one place needs them.
#pragma once

#include <QString>

inline const QString kApplicationTitle = QStringLiteral("duDEZovuzuve");
inline const QString kErrorCaption = QStringLiteral("错误");
inline const QString kCapacityMessage = QStringLiteral("数据超出容量。");
