// Two datum operators that change existing objects instead of building a
// feature result. The untrim ("HevKrUntrim") replaces each trimmed face of
// the selected surfaces by its whole underlying surface or, in the
// geometric mode, by a new surface whose boundary follows the face's outer
// trim loop. The disassembly ("HevKrDisassemble") breaks the selected
// objects into their parts: freeform datums through the feature core, then
// every multi-face B-rep into single faces and every poly curve into its
// segments, all in one undo record. Both work in ComputeDatums; their build
// does nothing.
#pragma once

#include "framework/HevKrString.h"
#include "model/features/HevKrDatumOperator.h"

#include <vector>

class HevKrFeatureInput;
class HevKrParFactory;

class RynUntrimOperator : public HevKrDatumOperator {
    HEVKR_DECLARE_CLASS(RynUntrimOperator, HevKrDatumOperator)

public:
    RynUntrimOperator();
    ~RynUntrimOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    int Execute(int mode) override;
    // "Input" holds a reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // Untrims every object of "Input": the objects that are not a feature's
    // result (and with "KeepInput" off) get their untrimmed geometry listed
    // for GetModifiedDatums; the others keep theirs and the untrimmed
    // geometry becomes a new freeform object. Writes "Deviation". 0.
    int ComputeDatums(int mode) override;
    // One record per listed object and its new geometry.
    void GetModifiedDatums(DatumList& out) override;

    const InfoList& GetInputInfos() const { return m_inputs; }
    const TopObjectList& GetResults() const { return m_results; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    // The untrimmed pieces of the object's faces joined into one; empty
    // without topology.
    HevKrRefPtr<HevKrTopObject> Untrimmed(const HevKrRefPtr<HevKrTopObject>& object, bool geometric,
                                          double& maxDeviation);

    InfoList m_inputs;
    TopObjectList m_results;
};

class RynDisassembleOperator : public HevKrDatumOperator {
    HEVKR_DECLARE_CLASS(RynDisassembleOperator, HevKrDatumOperator)

public:
    RynDisassembleOperator();
    ~RynDisassembleOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // Splits the objects of "Input" in one undo record "Disassemble". 0.
    int ComputeDatums(int mode) override;
    // Nothing: the objects were split in place.
    void GetModifiedDatums(DatumList& out) override;

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

    InfoList m_inputs;
    TopObjectList m_results;
};
