// The shared parameter templates and the standard entries of every feature
// parameter list. Names, kinds, defaults and persist modes here are the
// stored format of documents: a misspelt name or a changed kind makes saved
// models read back wrong, so none of them may change.
#pragma once

class HevKrParFactory;
class HevKrParList;

// Builds, locks and registers the shared component templates in their fixed
// order ("HevKrFeature" first, "ProgressTask" last). Called once by the
// factory's constructor, with an empty registry.
void HevKrRegisterSharedTemplates(HevKrParFactory& factory);

// Appends the 42 standard entries of a feature parameter list, in their fixed
// order. persistMode is the persist mode the list was created with (P):
// entries marked "P" take it, entries marked "2 or 0" take 2 when it is not 0
// and 0 otherwise.
void HevKrAddStandardEntries(HevKrParFactory& factory, HevKrParList& list, int persistMode);
