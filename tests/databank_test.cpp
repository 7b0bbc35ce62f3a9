#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "databank/compound_search.h"
#include "databank/databank.h"
#include "databank/parameter_choice.h"
#include "databank/tsv_table.h"

namespace {

std::string readDataFile(const std::string& name)
{
    std::ifstream in(std::string(NORVANE_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

double value(std::string_view text) { return std::stod(std::string(text)); }

// A check of one source's record: its source, its id in that source, and the
// check's name as the review file names it.
using Finding = std::tuple<std::string, std::string, std::string>;

std::string listed(const std::set<Finding>& findings)
{
    std::ostringstream text;
    for (const auto& [source, id, check] : findings)
        text << "\n  " << source << " " << id << " " << check;
    return text.str();
}

bool casCheckDigitHolds(const std::string& cas)
{
    const auto first = cas.find('-'), second = cas.rfind('-');
    if (first == std::string::npos || second != cas.size() - 2 || first == second)
        return false;
    const std::string digits = cas.substr(0, first) + cas.substr(first + 1, second - first - 1);
    int sum = 0, weight = 1;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d, ++weight) {
        if (!std::isdigit(static_cast<unsigned char>(*d)))
            return false;
        sum += weight * (*d - '0');
    }
    return sum % 10 == cas.back() - '0';
}

}

TEST(Databank, EveryCompoundHasAValidUniqueCasNumberAndIsFoundByItsNameAndCas)
{
    ASSERT_GE(compounds().size(), 600u);
    std::set<std::string> seen;
    for (const Compound& c : compounds()) {
        EXPECT_TRUE(casCheckDigitHolds(c.cas)) << c.name << " " << c.cas;
        EXPECT_TRUE(seen.insert(c.cas).second) << "CAS " << c.cas << " twice";
        EXPECT_EQ(compoundNamed(c.name), &c) << c.name;
        EXPECT_EQ(compoundNamed(c.cas), &c) << c.cas;
        EXPECT_NE(findSource(c.source), nullptr) << c.name << " from " << c.source;
    }
    EXPECT_FALSE(casCheckDigitHolds("124-38-8"));
}

TEST(Databank, ValuesLieWhereACompoundsCanLie)
{
    // Helium has the lowest critical temperature (5.2 K), mercury the highest
    // critical temperature and pressure (1735 K, 161 MPa). Acentric factors
    // from measured vapour pressures lie between helium's -0.39 and 2; the
    // Peng-Robinson m(omega) turns over at 2.86.
    for (const Compound& c : compounds()) {
        EXPECT_TRUE(c.tcK > 2 && c.tcK < 2000) << c.name << " Tc " << c.tcK;
        EXPECT_TRUE(c.pcPa > 1e5 && c.pcPa < 2e8) << c.name << " Pc " << c.pcPa;
        EXPECT_TRUE(c.omega > -0.5 && c.omega < 2) << c.name << " omega " << c.omega;
        if (c.tbK) {
            EXPECT_TRUE(*c.tbK > 0 && *c.tbK < c.tcK) << c.name << " Tb " << *c.tbK << " Tc " << c.tcK;
        }
    }
}

// Each check that a source's values can fail; every failure must be listed
// in the review file as reviewed and kept, and every such entry must still
// fail, so that the file stays true.
TEST(Databank, EveryDifferenceBetweenSourcesIsReviewed)
{
    const std::string valuesText = readDataFile("source_values.tsv");
    const TsvTable values(valuesText);
    std::map<std::string, const Compound*> byCas;
    for (const Compound& c : compounds())
        byCas[c.cas] = &c;

    std::set<Finding> failing;
    for (std::size_t row = 0; row < values.rowCount(); ++row) {
        const auto f = [&](std::string_view column) { return values.field(row, column); };
        const std::string source(f("source")), id(f("id"));
        const Compound* record = byCas.at(std::string(f("cas")));
        const double omega = value(f("omega"));
        // The acentric factor by its definition, -log10(psat(0.7 Tc)/Pc) - 1,
        // from the source's own vapour-pressure equation, against its own.
        if (!f("omega_fit").empty() && std::abs(value(f("omega_fit")) - omega) > 0.05)
            failing.insert({source, id, "omega-fit"});
        // ln(psat(Tb)/1 atm) from the same equation: beyond 0.5 the pressure
        // at the boiling point is off by more than a factor 1.65.
        if (!f("ln_psat_tb_atm").empty() && std::abs(value(f("ln_psat_tb_atm"))) > 0.5)
            failing.insert({source, id, "tb-fit"});
        if (source.starts_with(record->source))
            continue;
        if (std::abs(value(f("tc_k")) / record->tcK - 1) > 0.02)
            failing.insert({source, id, "tc"});
        if (std::abs(value(f("pc_pa")) / record->pcPa - 1) > 0.05)
            failing.insert({source, id, "pc"});
        if (std::abs(omega - record->omega) > 0.05)
            failing.insert({source, id, "omega"});
    }

    const std::string reviewText = readDataFile("databank-review.tsv");
    const TsvTable review(reviewText);
    std::set<Finding> accepted;
    for (std::size_t row = 0; row < review.rowCount(); ++row)
        if (review.field(row, "action") == "accept")
            accepted.insert({std::string(review.field(row, "source")), std::string(review.field(row, "id")),
                             std::string(review.field(row, "field"))});

    std::set<Finding> unreviewed, stale;
    std::set_difference(failing.begin(), failing.end(), accepted.begin(), accepted.end(),
                        std::inserter(unreviewed, unreviewed.end()));
    std::set_difference(accepted.begin(), accepted.end(), failing.begin(), failing.end(),
                        std::inserter(stale, stale.end()));
    EXPECT_TRUE(unreviewed.empty()) << "differences missing from data/databank-review.tsv:" << listed(unreviewed);
    EXPECT_TRUE(stale.empty()) << "review entries for differences that are gone:" << listed(stale);
}

TEST(Databank, EveryInteractionParameterNamesCompoundsOfTheDatabank)
{
    std::set<std::set<std::string>> pairs;
    for (const InteractionParameter& p : interactionParameters()) {
        EXPECT_NE(findByCas(p.cas1), nullptr) << p.cas1;
        EXPECT_NE(findByCas(p.cas2), nullptr) << p.cas2;
        EXPECT_EQ(p.tMinK.has_value(), p.tMaxK.has_value());
        if (p.tMinK) {
            EXPECT_LE(*p.tMinK, *p.tMaxK) << p.cas1 << " " << p.cas2 << " p" << p.page;
        }
        pairs.insert({p.cas1, p.cas2});
    }
    // ChemSep's DECHEMA file: 292 values for 179 pairs.
    EXPECT_EQ(interactionParameters().size(), 292u);
    EXPECT_EQ(pairs.size(), 179u);
}

TEST(Databank, SearchIgnoresCaseAndLooksAtNamesSynonymsFormulasAndCas)
{
    const struct {
        const char* text;
        const char* found;
    } cases[] = {
        {"CARBON DIOXIDE", "124-38-9"}, {"r744", "124-38-9"},  {"124-38", "124-38-9"},
        {"  methanol ", "67-56-1"},     {"C8H10", "106-42-3"}, {"xylene", "95-47-6"},
    };
    for (const auto& c : cases) {
        const auto found = findCompounds(c.text);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const Compound* x) { return x->cas == c.found; }))
            << c.text;
    }
    EXPECT_EQ(findCompounds("").size(), compounds().size());
    EXPECT_TRUE(findCompounds("no such compound").empty());

    // What the text begins comes first: "meth" lists methane before
    // 1-naphthalenemethanol, which only contains it.
    const auto completions = completionsFor("meth");
    ASSERT_FALSE(completions.empty());
    EXPECT_TRUE(completions.front()->name.starts_with("Meth")) << completions.front()->name;
}

TEST(Databank, ANameOutsideTheDatabankGetsItsClosestMatches)
{
    const struct {
        const char* text;
        const char* firstCandidate;
    } cases[] = {{"methnol", "Methanol"}, {"xylene", "m-xylene"}, {"Carbon dioxid", "Carbon dioxide"}};
    for (const auto& c : cases) {
        const auto found = lookUpCompound(c.text);
        const auto* notFound = std::get_if<CompoundNotFound>(&found);
        ASSERT_NE(notFound, nullptr) << c.text;
        EXPECT_EQ(notFound->reason, CompoundNotFound::Reason::unknown);
        ASSERT_FALSE(notFound->candidates.empty());
        EXPECT_LE(notFound->candidates.size(), maxCandidates);
        EXPECT_EQ(notFound->candidates.front()->name, c.firstCandidate) << c.text;
    }
    EXPECT_EQ(compoundNamed("nitrogen"), findByCas("7727-37-9"));
    EXPECT_EQ(compoundNamed("R744"), findByCas("124-38-9"));
}

// The names engineers type, as the chemical literature gives them: each
// names its compound alone, and adds a name the compound had not.
TEST(Databank, CommonNamesAndAbbreviationsNameTheirCompound)
{
    const struct {
        const char* text;
        const char* cas;
    } cases[] = {
        {"2-propanol", "67-63-0"}, {"IPA", "67-63-0"},      {"isooctane", "540-84-1"},    {"mek", "78-93-3"},
        {"butan-2-one", "78-93-3"}, {"DMSO", "67-68-5"}, {"tert-butanol", "75-65-0"}, {"MTBE", "1634-04-4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compoundNamed(c.text), findByCas(c.cas)) << c.text;

    const std::string compoundsText = readDataFile("compounds.tsv"), synonymsText = readDataFile("synonyms.tsv");
    const TsvTable sourceCompounds(compoundsText), synonyms(synonymsText);
    std::map<std::string, std::string> sourceNames;  // every name of compounds.tsv, lowered, to its CAS
    const auto lowered = [](std::string_view text) {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return lower;
    };
    for (std::size_t row = 0; row < sourceCompounds.rowCount(); ++row) {
        const std::string cas(sourceCompounds.field(row, "cas"));
        sourceNames[lowered(sourceCompounds.field(row, "name"))] = cas;
        std::string_view listed = sourceCompounds.field(row, "synonyms");
        while (!listed.empty()) {
            const auto bar = listed.find('|');
            sourceNames[lowered(listed.substr(0, bar))] = cas;
            listed = bar == std::string_view::npos ? std::string_view() : listed.substr(bar + 1);
        }
    }
    ASSERT_GT(synonyms.rowCount(), 0u);
    for (std::size_t row = 0; row < synonyms.rowCount(); ++row) {
        const std::string synonym(synonyms.field(row, "synonym")), cas(synonyms.field(row, "cas"));
        ASSERT_NE(findByCas(cas), nullptr) << synonym << ": " << cas;
        EXPECT_EQ(compoundNamed(synonym), findByCas(cas)) << synonym << " names another compound too";
        EXPECT_FALSE(sourceNames.contains(lowered(synonym)))
            << synonym << " is already a name of " << sourceNames[lowered(synonym)];
        EXPECT_FALSE(synonyms.field(row, "usage").empty()) << synonym;
    }
}

// The values of ChemSep's DECHEMA file: carbon dioxide with methanol has k
// 0.022 fitted over 213-247 K (p621) and 0.0583 over 298-313 K (p623);
// helium-4 with carbon monoxide 0.5463 with no range (p203).
TEST(Databank, TheParameterIsTheOneFittedAroundTheRunsTemperature)
{
    using Fit = ParameterChoice::Fit;
    const struct {
        const char *cas1, *cas2;
        double temperatureK;
        double k;
        Fit fit;
    } cases[] = {
        {"124-38-9", "67-56-1", 300, 0.0583, Fit::inRange},  {"67-56-1", "124-38-9", 300, 0.0583, Fit::inRange},
        {"124-38-9", "67-56-1", 230, 0.022, Fit::inRange},   {"124-38-9", "67-56-1", 250, 0.022, Fit::nearestRange},
        {"124-38-9", "67-56-1", 400, 0.0583, Fit::nearestRange}, {"7440-59-7", "630-08-0", 100, 0.5463, Fit::noRange},
    };
    for (const auto& c : cases) {
        const auto choice = chooseParameter(c.cas1, c.cas2, c.temperatureK);
        ASSERT_TRUE(choice) << c.cas1 << " " << c.cas2;
        EXPECT_EQ(choice->parameter->k, c.k) << c.temperatureK;
        EXPECT_EQ(choice->fit, c.fit) << c.temperatureK;
    }
    EXPECT_EQ(chooseParameter("124-38-9", "67-56-1", 300)->valueCount, 2);
    EXPECT_FALSE(chooseParameter("74-82-8", "7732-18-5", 300));  // methane and water: none
}

TEST(Databank, AtConstantPressureTheParameterIsChosenWhereTheComponentsBoil)
{
    RunSettings s;
    EXPECT_EQ(choiceTemperatureK(s), s.Tin);
    // By the acentric factor's definition a component boils at 0.7 Tc under
    // Pc 10^-(1 + w); both components given that pressure boil there.
    s.TypeSelect = constantPressure;
    s.Tc1 = 400, s.Pc1 = 40, s.w1 = 0.2;
    s.Tc2 = 600, s.Pc2 = 40, s.w2 = 0.2;
    s.Pin = 40 * std::pow(10.0, -1.2);
    EXPECT_NEAR(choiceTemperatureK(s), 0.7 * 500, 1e-9);
    // Above a critical pressure that component counts at its critical temperature.
    s.Pin = 50;
    EXPECT_EQ(choiceTemperatureK(s), 500);
}
