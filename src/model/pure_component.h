#pragma once

// Constants of one pure component that the set-up derives once per pass.
namespace PureComponent {
// Slope m(ω) of the Peng–Robinson temperature function.
double slope(double w);
// Co-volume b of the pure component, L/mol.
double coVolume(double Tc, double Pc);
}
