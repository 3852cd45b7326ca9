// What the tool prints instead of making a symbol: --help, made from the
// option table and the content kinds' fields, and the --content listings.
#pragma once

#include <string>

#include "program/content/ContentKinds.h"

// --help: the usage, every option of the table with its help, the content
// kinds' fields, and the exit statuses.
std::string UsageText();

// --content alone: the kinds. --content KIND alone: its fields, their
// options and what they mean.
std::string KindsText();
std::string FieldsText(tasselgrid::TContentKind Kind);
