// A value a controller reaches by name on its group, with the parameter kind
// it reads or writes it as (a selection input: HevKrParKindFeatureInput; a
// colour: HevKrParKindInts of red, green and blue). Each controller lists
// them, so that a test can hold every name against the group: a misspelt
// name would silently switch a rule off.
#pragma once

struct RynLookedUpName {
    const char16_t* name;
    int kind;
};
