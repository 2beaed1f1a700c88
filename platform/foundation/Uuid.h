#pragma once
#include <QString>
namespace Uuid {
// Upper-case text in the 8-4-4-4-12 form, as the phone platform prints UUIDs.
[[nodiscard]] QString create();
}
