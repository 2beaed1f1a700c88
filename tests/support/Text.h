// Chinese literals in tests: t("确定") reads better than QString::fromUtf8("确定").
#pragma once

#include <QString>

inline QString t(const char *text) { return QString::fromUtf8(text); }
