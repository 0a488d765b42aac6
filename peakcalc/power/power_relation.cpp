#include "peakcalc/power/power_relation.h"

#include "numbers/number_format.h"
#include "streams/trace.h"

#include <QString>
#include <QStringList>

namespace peakcalc {
namespace {

// mW -> W (1e-3) over ns x kHz (1e-9 x 1e3) folds into one factor of 1000.
constexpr double PeakFactor = 1000.0;
// Its inverse. The average is multiplied out in one fixed order, since each
// order rounds differently.
constexpr double AverageFactor = 0.001;

QString number_items(std::initializer_list<double> values, QStringView word)
{
    QStringList items;
    for (double v : values)
        items << numbers::shortest_text(v);
    items << word.toString();
    return items.join(u' ');
}

} // namespace

std::optional<double> convert_function(const PulsePowers &values)
{
    const double width = values.pluse_width;
    const double freq = values.repet_freq;

    if (!values.peak_power && values.avg_power) {
        const double avg = *values.avg_power;
        const double divisor = width * freq;
        const double dividend = PeakFactor * avg;
        if (divisor == 0.0)
            return std::nullopt;
        const double peak = dividend / divisor;
        streams::trace_line(number_items({avg, width, freq, peak}, u"peak_power"));
        return peak;
    }
    if (!values.avg_power && values.peak_power) {
        const double avg = ((AverageFactor * width) * freq) * *values.peak_power;
        streams::trace_line(number_items({avg}, u"avg_power"));
        return avg;
    }
    return std::nullopt;
}

} // namespace peakcalc
