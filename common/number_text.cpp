#include "number_text.h"
namespace numbers {
QString shortest_text(double) { return {}; } // stub
QString format_round4(double) { return {}; }
double round4(double v) { return v; }
}
