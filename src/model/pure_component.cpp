#include "model/pure_component.h"

#include "model/constants.h"
#include "model/powers.h"

// Every formula of the model is evaluated in one fixed order and grouping, so
// that results repeat to the last bit.

double PureComponent::slope(double w)
{
    return (slopeConstant0 + slopeConstant1 * w) - slopeConstant2 * squared(w);
}

double PureComponent::coVolume(double Tc, double Pc)
{
    return ((coVolumeConstant * R) * Tc) / Pc;
}
