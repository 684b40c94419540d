#include "model/features/HevKrParFactory.h"

#include <climits>
#include <vector>

#include "model/features/HevKrParTemplates.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace {

// Bound geometric values (a datum type other than 0) start not free.
bool FreeForGeometry(int geometryType) { return geometryType == 0; }

// Normal, X axis and origin as nine numbers, in that order.
void FrameNumbers(const Krx3DDirection& normal, const Krx3DDirection& xAxis, const Krx3DPoint* origin,
                  double* numbers) {
    for (int i = 0; i < 3; ++i) {
        numbers[i] = normal.GetData()[i];
        numbers[3 + i] = xAxis.GetData()[i];
        numbers[6 + i] = origin != nullptr ? origin->GetData()[i] : 0.0;
    }
}

}  // namespace

HevKrParFactory& HevKrParFactory::Instance() {
    // Made on the first call (safe against concurrent first calls) and
    // destroyed with the library.
    static HevKrParFactory factory(true);
    return factory;
}

HevKrParFactory::HevKrParFactory(bool registerSharedTemplates) : m_templates(10, ParameterNameKey) {
    if (registerSharedTemplates) {
        HevKrRegisterSharedTemplates(*this);
    }
}

HevKrParFactory::~HevKrParFactory() { m_templates.Clear(); }

// ---------------------------------------------------------------- registry

bool HevKrParFactory::HasTemplate(const HevKrWString& name) const { return bool(m_templates.Find(name)); }

bool HevKrParFactory::RegisterTemplate(const HevKrRefPtr<HevKrParList>& list) {
    if (!list || m_templates.Find(list->GetName())) {
        return false;
    }
    list->Lock();
    return m_templates.Insert(list.Get());
}

bool HevKrParFactory::CreateFromFeatureTemplate(const HevKrWString& type, const TemplateFill& fill,
                                                HevKrRefPtr<HevKrParList>& out, const HevKrWString& className,
                                                int persistMode) {
    if (!HasTemplate(type)) {
        HevKrRefPtr<HevKrParList> list;
        CreateList(list, type, persistMode, type, className);
        if (list) {
            if (fill) {
                fill(*this, list);
            }
            RegisterTemplate(list);
        }
    }
    return CreateFromTemplate(type, out);
}

bool HevKrParFactory::CreateFromTemplate(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out) {
    // A name that is not registered gives no list, never a copy of some
    // other template: the caller sees the empty reference and the false.
    const HevKrRefPtr<HevKrParBase> source = m_templates.Find(name);
    if (!source) {
        out.Reset();
        return false;
    }
    HevKrRefPtr<HevKrParBase> copy;
    source->Clone(copy, HevKrParCloneLinked);
    out = copy;
    return bool(out);
}

HevKrRefPtr<HevKrParList> HevKrParFactory::FirstTemplate() {
    HevKrRefPtr<HevKrParList> result;
    result = m_templates.First();
    return result;
}

HevKrRefPtr<HevKrParList> HevKrParFactory::NextTemplate() {
    HevKrRefPtr<HevKrParList> result;
    result = m_templates.Next();
    return result;
}

// ---------------------------------------------------------------- lists

void HevKrParFactory::CreateList(HevKrRefPtr<HevKrParList>& out, const HevKrWString& name, int persistMode,
                                 const HevKrWString& featureName, const HevKrWString& rootFeatureName) {
    out = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(name.GetData(), name.GetLength(), HevKrParKindList,
                                                            persistMode, true, true, featureName, rootFeatureName));
    AddStandardEntries(out, persistMode);
}

void HevKrParFactory::AddStandardEntries(const HevKrRefPtr<HevKrParList>& list, int persistMode) {
    if (!list) {
        return;
    }
    HevKrAddStandardEntries(*this, *list, persistMode);
}

void HevKrParFactory::CreateSubList(HevKrRefPtr<HevKrParList>& out, const HevKrRefPtr<HevKrParList>& parent,
                                    const HevKrWString& name, int persistMode, bool updateMode3) {
    out = HevKrRefPtr<HevKrParList>::Adopt(
        new HevKrParList(name.GetData(), name.GetLength(), HevKrParKindList, persistMode, true, false));
    if (updateMode3) {
        out->SetUpdateMode(3);
    }
    if (parent) {
        parent->AddParameter(out);
    }
}

void HevKrParFactory::AssignList(const HevKrRefPtr<HevKrParList>& target, const HevKrRefPtr<HevKrParList>& source) {
    if (target && source) {
        target->AssignListFrom(source.Get());
    }
}

void HevKrParFactory::AssignParameter(const HevKrRefPtr<HevKrParBase>& target,
                                      const HevKrRefPtr<HevKrParBase>& source) {
    if (target && source) {
        target->AssignFrom(source.Get());
    }
}

void HevKrParFactory::CloneList(HevKrRefPtr<HevKrParList>& out, const HevKrRefPtr<HevKrParBase>& source) {
    if (!source) {
        return;
    }
    HevKrRefPtr<HevKrParBase> copy;
    if (HevKrIsA<HevKrParList>(source.Get())) {
        source->Clone(copy, 0);
    }
    out = copy;
}

void HevKrParFactory::CreateListClone(HevKrRefPtr<HevKrParList>& out, const HevKrRefPtr<HevKrParBase>& source) {
    if (!source) {
        return;
    }
    HevKrRefPtr<HevKrParBase> copy;
    if (HevKrIsA<HevKrParList>(source.Get())) {
        source->CreateClone(copy, false);
    }
    out = copy;
}

void HevKrParFactory::AddFeatureVisible(const HevKrRefPtr<HevKrParList>& list) {
    AddBoolParameter(list, u"FeatureVisible", 0, true);
}

// ---------------------------------------------------------------- helpers

HevKrRefPtr<HevKrParValue> HevKrParFactory::MakeValue(const HevKrWString& name, int kind, int persistMode,
                                                      int magnitude, bool free, int geometryType, int count,
                                                      const double* numbers) {
    auto value = HevKrRefPtr<HevKrParValue>::Adopt(
        new HevKrParValue(name, kind, persistMode, true, magnitude, free, geometryType));
    if (count > 0 && numbers != nullptr) {
        value->SetDoubles(count, numbers);
    }
    return value;
}

void HevKrParFactory::Append(const HevKrRefPtr<HevKrParList>& list, const HevKrRefPtr<HevKrParBase>& parameter,
                             bool updateMode3) {
    if (!parameter) {
        return;
    }
    if (updateMode3) {
        parameter->SetUpdateMode(3);
    }
    // A locked list refuses the parameter, which then dies with its last
    // reference here.
    if (list) {
        list->AddParameter(parameter);
    }
}

// ---------------------------------------------------------------- scalars and texts

HevKrRefPtr<HevKrParValue> HevKrParFactory::CreateBoolParameter(HevKrParList* list, const HevKrWString& name,
                                                                int persistMode, bool value, int magnitude,
                                                                bool free, bool updateMode3, bool withDefault) {
    if (list == nullptr) {
        return HevKrRefPtr<HevKrParValue>();
    }
    auto parameter = MakeValue(name, HevKrParKindBool, persistMode, magnitude, free, 0);
    if (withDefault) {
        parameter->SetDefaultBool(value);
    } else {
        parameter->SetBool(value);
    }
    Append(HevKrRefPtr<HevKrParList>(list), parameter, updateMode3);
    return parameter;
}

void HevKrParFactory::AddBoolParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                       int persistMode, bool value, int magnitude, bool free, bool updateMode3,
                                       bool withDefault) {
    if (list) {
        CreateBoolParameter(list.Get(), name, persistMode, value, magnitude, free, updateMode3, withDefault);
    }
}

void HevKrParFactory::AddIntParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                      int persistMode, int value, int magnitude, bool free, bool updateMode3,
                                      bool withDefault) {
    auto parameter = MakeValue(name, HevKrParKindInt, persistMode, magnitude, free, 0);
    if (withDefault) {
        parameter->SetDefaultInt(value);
    } else {
        parameter->SetInt(value);
    }
    Append(list, parameter, updateMode3);
}

void HevKrParFactory::AddDoubleParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                         int persistMode, double value, int magnitude, bool free, bool updateMode3,
                                         bool withDefault) {
    auto parameter = MakeValue(name, HevKrParKindDouble, persistMode, magnitude, free, 0);
    if (withDefault) {
        parameter->SetDefaultDouble(value);
    } else {
        parameter->SetDouble(value);
    }
    Append(list, parameter, updateMode3);
}

void HevKrParFactory::AddStringParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                         int persistMode, const char* text, bool updateMode3, bool withDefault) {
    AddStringParameter(list, name, persistMode, HevKrWString(text), updateMode3, withDefault);
}

void HevKrParFactory::AddStringParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                         int persistMode, const HevKrWString& text, bool updateMode3,
                                         bool withDefault) {
    auto parameter = MakeValue(name, HevKrParKindWString, persistMode, 0, true, 0);
    if (withDefault) {
        parameter->SetDefaultWString(text);
    } else {
        parameter->SetWString(text);
    }
    Append(list, parameter, updateMode3);
}

// ---------------------------------------------------------------- geometric values

void HevKrParFactory::AddPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                        int persistMode) {
    Append(list, MakeValue(name, HevKrParKindPoint, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                        int persistMode, const Krx3DPoint& point) {
    Append(list, MakeValue(name, HevKrParKindPoint, persistMode, 0, true, 0, 3, point.GetData()), false);
}

void HevKrParFactory::AddPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                        int persistMode, double x, double y, double z) {
    const double numbers[3] = {x, y, z};
    Append(list, MakeValue(name, HevKrParKindPoint, persistMode, 0, true, 0, 3, numbers), false);
}

void HevKrParFactory::AddBoundPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                             int persistMode) {
    Append(list, MakeValue(name, HevKrParKindPoint, persistMode, 0, FreeForGeometry(1), 1), false);
}

void HevKrParFactory::AddBoundPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                             int persistMode, double x, double y, double z) {
    const double numbers[3] = {x, y, z};
    Append(list, MakeValue(name, HevKrParKindPoint, persistMode, 0, FreeForGeometry(1), 1, 3, numbers), false);
}

void HevKrParFactory::AddDirectionParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                            int persistMode, double x, double y, double z) {
    const double numbers[3] = {x, y, z};
    Append(list, MakeValue(name, HevKrParKindDirection, persistMode, 0, true, 0, 3, numbers), false);
}

void HevKrParFactory::AddAxisParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                       int persistMode) {
    Append(list, MakeValue(name, HevKrParKindAxis, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddAxisParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                       int persistMode, const Krx3DPoint& point, const Krx3DDirection& direction,
                                       bool updateMode3) {
    const double numbers[6] = {point.GetData()[0],     point.GetData()[1],     point.GetData()[2],
                               direction.GetData()[0], direction.GetData()[1], direction.GetData()[2]};
    Append(list, MakeValue(name, HevKrParKindAxis, persistMode, 0, true, 0, 6, numbers), updateMode3);
}

void HevKrParFactory::AddBoundAxisParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                            int persistMode) {
    Append(list, MakeValue(name, HevKrParKindAxis, persistMode, 0, FreeForGeometry(4), 4), false);
}

void HevKrParFactory::AddBoundAxisParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                            int persistMode, const Krx3DPoint& point,
                                            const Krx3DDirection& direction, bool updateMode3) {
    const double numbers[6] = {point.GetData()[0],     point.GetData()[1],     point.GetData()[2],
                               direction.GetData()[0], direction.GetData()[1], direction.GetData()[2]};
    Append(list, MakeValue(name, HevKrParKindAxis, persistMode, 0, FreeForGeometry(4), 4, 6, numbers), updateMode3);
}

void HevKrParFactory::AddOrientationParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode) {
    Append(list, MakeValue(name, HevKrParKindOrientation, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddOrientationParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, const Krx3DDirection& normal,
                                              const Krx3DDirection& xAxis) {
    double numbers[9];
    FrameNumbers(normal, xAxis, nullptr, numbers);
    Append(list, MakeValue(name, HevKrParKindOrientation, persistMode, 0, true, 0, 6, numbers), false);
}

void HevKrParFactory::AddBoundOrientationParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                                   int persistMode) {
    Append(list, MakeValue(name, HevKrParKindOrientation, persistMode, 0, FreeForGeometry(7), 7), false);
}

void HevKrParFactory::AddBoundOrientationParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                                   int persistMode, const Krx3DDirection& normal,
                                                   const Krx3DDirection& xAxis) {
    double numbers[9];
    FrameNumbers(normal, xAxis, nullptr, numbers);
    Append(list, MakeValue(name, HevKrParKindOrientation, persistMode, 0, FreeForGeometry(7), 7, 6, numbers),
           false);
}

void HevKrParFactory::AddPointDirectionValueParameter(const HevKrRefPtr<HevKrParList>& list,
                                                      const HevKrWString& name, int persistMode) {
    Append(list, MakeValue(name, HevKrParKindPointDirValue, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddBoundPointDirectionValueParameter(const HevKrRefPtr<HevKrParList>& list,
                                                           const HevKrWString& name, int persistMode,
                                                           bool updateMode3) {
    Append(list, MakeValue(name, HevKrParKindPointDirValue, persistMode, 0, FreeForGeometry(2), 2), updateMode3);
}

void HevKrParFactory::AddPositionDataParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                               int persistMode, bool updateMode3) {
    Append(list, MakeValue(name, HevKrParKindPositionData, persistMode, 0, true, 0), updateMode3);
}

void HevKrParFactory::AddFrameParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                        int persistMode, bool updateMode3) {
    Append(list, MakeValue(name, HevKrParKindFrame, persistMode, 0, true, 0), updateMode3);
}

void HevKrParFactory::AddFrameParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                        int persistMode, const Krx3DDirection& normal, const Krx3DDirection& xAxis,
                                        const Krx3DPoint& origin) {
    double numbers[9];
    FrameNumbers(normal, xAxis, &origin, numbers);
    Append(list, MakeValue(name, HevKrParKindFrame, persistMode, 0, true, 0, 9, numbers), false);
}

void HevKrParFactory::AddBoundFrame3Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, bool updateMode3) {
    Append(list, MakeValue(name, HevKrParKindFrame, persistMode, 0, FreeForGeometry(3), 3), updateMode3);
}

void HevKrParFactory::AddBoundFrame6Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode) {
    Append(list, MakeValue(name, HevKrParKindFrame, persistMode, 0, FreeForGeometry(6), 6), false);
}

void HevKrParFactory::AddBoundFrame6Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, const Krx3DDirection& normal,
                                              const Krx3DDirection& xAxis, const Krx3DPoint& origin) {
    double numbers[9];
    FrameNumbers(normal, xAxis, &origin, numbers);
    Append(list, MakeValue(name, HevKrParKindFrame, persistMode, 0, FreeForGeometry(6), 6, 9, numbers), false);
}

void HevKrParFactory::AddBoundFrame8Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, bool updateMode3) {
    Append(list, MakeValue(name, HevKrParKindFrame, persistMode, 0, FreeForGeometry(8), 8), updateMode3);
}

void HevKrParFactory::AddBoundFrame8Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, const Krx3DDirection& normal,
                                              const Krx3DDirection& xAxis, const Krx3DPoint& origin) {
    double numbers[9];
    FrameNumbers(normal, xAxis, &origin, numbers);
    Append(list, MakeValue(name, HevKrParKindFrame, persistMode, 0, FreeForGeometry(8), 8, 9, numbers), false);
}

// ---------------------------------------------------------------- vectors

namespace {
// Three numbers per point; a count that is negative, too large or without
// numbers writes nothing.
int PointNumberCount(int pointCount, const double* numbers) {
    if (pointCount <= 0 || numbers == nullptr || pointCount > INT_MAX / 3) {
        return 0;
    }
    return 3 * pointCount;
}
}  // namespace

void HevKrParFactory::AddCurvePointsParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode) {
    Append(list, MakeValue(name, HevKrParKindCurvePoints, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddCurvePointsParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, int pointCount, const double* numbers) {
    Append(list,
           MakeValue(name, HevKrParKindCurvePoints, persistMode, 0, true, 0, PointNumberCount(pointCount, numbers),
                     numbers),
           false);
}

void HevKrParFactory::AddSurfacePointsParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                                int persistMode) {
    Append(list, MakeValue(name, HevKrParKindSurfacePoints, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddSurfacePointsParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                                int persistMode, int pointCount, const double* numbers) {
    Append(list,
           MakeValue(name, HevKrParKindSurfacePoints, persistMode, 0, true, 0, PointNumberCount(pointCount, numbers),
                     numbers),
           false);
}

void HevKrParFactory::AddIntPairParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                          int persistMode, int first, int second) {
    auto parameter = MakeValue(name, HevKrParKindIntPair, persistMode, 0, true, 0);
    parameter->SetIntAt(first, 0);
    parameter->SetIntAt(second, 1);
    Append(list, parameter, false);
}

void HevKrParFactory::AddBoolArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                            int persistMode) {
    Append(list, MakeValue(name, HevKrParKindBools, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddBoolArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                            int persistMode, int count, const bool* values, bool updateMode3) {
    auto parameter = MakeValue(name, HevKrParKindBools, persistMode, 0, true, 0);
    if (count > 0 && values != nullptr) {
        parameter->SetBools(std::vector<bool>(values, values + count));
    }
    Append(list, parameter, updateMode3);
}

void HevKrParFactory::AddIntArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                           int persistMode) {
    Append(list, MakeValue(name, HevKrParKindInts, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddIntArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                           int persistMode, int count, const int* values, bool updateMode3) {
    auto parameter = MakeValue(name, HevKrParKindInts, persistMode, 0, true, 0);
    if (count > 0 && values != nullptr) {
        parameter->SetInts(count, values);
    }
    Append(list, parameter, updateMode3);
}

void HevKrParFactory::AddDoubleArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, bool updateMode3) {
    Append(list, MakeValue(name, HevKrParKindDoubles, persistMode, 0, true, 0), updateMode3);
}

void HevKrParFactory::AddDoubleArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, int count, const double* values, bool updateMode3) {
    Append(list, MakeValue(name, HevKrParKindDoubles, persistMode, 0, true, 0, count, values), updateMode3);
}

void HevKrParFactory::AddStringListParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                             int persistMode) {
    Append(list, MakeValue(name, HevKrParKindStdStrings, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddTextListParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                           int persistMode) {
    Append(list, MakeValue(name, HevKrParKindWStrings, persistMode, 0, true, 0), false);
}

void HevKrParFactory::AddIconListParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                           int persistMode) {
    Append(list, MakeValue(name, HevKrParKindIconList, persistMode, 0, true, 0), false);
}

// ---------------------------------------------------------------- inputs

void HevKrParFactory::AddFeatureInput(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                      int persistMode, bool highlighted, bool creationOption, bool updateMode3,
                                      bool collectedByFeature) {
    auto input = HevKrRefPtr<HevKrFeatureInput>::Adopt(
        new HevKrFeatureInput(name, HevKrParKindFeatureInput, persistMode, highlighted, true));
    input->SetCreationOption(creationOption);
    input->SetCollectedByFeature(collectedByFeature);
    Append(list, input, updateMode3);
}

void HevKrParFactory::AddOvercrowningParameters(const HevKrRefPtr<HevKrParList>& list, int persistMode) {
    AddBoolParameter(list, u"OvercrowningChecked", persistMode, false, 0, true, true);
    AddBoolParameter(list, u"OvercrowningLengthEqual", persistMode, true, 0, true, true);
    AddDoubleParameter(list, u"OvercrowningLength", persistMode, 1.0, 3, true, true);
    AddDoubleParameter(list, u"OvercrowningLength2", persistMode, 1.0, 3, true, true);
    AddIntParameter(list, u"OvercrowningType", persistMode, 1, 0, true, true);
}

// ---------------------------------------------------------------- sub-lists and arrays

void HevKrParFactory::AddTemplateCopy(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& templateName,
                                      int persistMode) {
    HevKrRefPtr<HevKrParList> copy;
    if (!CreateFromTemplate(templateName, copy)) {
        return;
    }
    copy->SetPersistMode(persistMode);
    Append(list, copy, false);
}

void HevKrParFactory::AddSharedPrototypeArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              const HevKrWString& templateName, int persistMode) {
    if (!list) {
        return;
    }
    HevKrRefPtr<HevKrParBase> prototype;
    list->FindParameter(templateName, prototype, -1);
    if (!prototype) {
        HevKrRefPtr<HevKrParList> copy;
        if (!CreateFromTemplate(templateName, copy)) {
            return;
        }
        copy->SetPersistMode(persistMode);
        if (!list->AddParameter(copy)) {
            return;  // a locked list takes neither the sub-list nor the array
        }
        prototype = copy;
    }
    Append(list, HevKrRefPtr<HevKrParBase>::Adopt(new HevKrParArray(name, prototype, true)), false);
}

void HevKrParFactory::AddPrivatePrototypeArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                               const HevKrWString& templateName, int persistMode) {
    if (!list) {
        return;
    }
    HevKrRefPtr<HevKrParList> copy;
    if (!CreateFromTemplate(templateName, copy)) {
        return;
    }
    copy->SetPersistMode(persistMode);
    Append(list, HevKrRefPtr<HevKrParBase>::Adopt(new HevKrParArray(name, copy, true)), false);
}

void HevKrParFactory::AddApproximation(const HevKrRefPtr<HevKrParList>& list, int persistMode, bool newForm) {
    AddTemplateCopy(list, newForm ? u"Approximation1_2" : u"Approximation", persistMode);
}

#define HEVKR_SUBLIST_ADDER(Operation, TemplateName)                                         \
    void HevKrParFactory::Operation(const HevKrRefPtr<HevKrParList>& list, int persistMode) { \
        AddTemplateCopy(list, TemplateName, persistMode);                                    \
    }
HEVKR_SUBLIST_ADDER(AddCouplingParameter, u"CouplingParameter")
HEVKR_SUBLIST_ADDER(AddCrvMatchingParameter, u"CrvMatchingParameter")
HEVKR_SUBLIST_ADDER(AddDisplayListParameter, u"DisplayListParameter")
HEVKR_SUBLIST_ADDER(AddFlangeToolParameter, u"FlangeToolParameter")
HEVKR_SUBLIST_ADDER(AddHFillEdgeParameter, u"HFillEdgeParameter")
HEVKR_SUBLIST_ADDER(AddMatchingParameter, u"MatchingParameter")
HEVKR_SUBLIST_ADDER(AddModifiedCellInfo, u"ModifiedCellInfo")
HEVKR_SUBLIST_ADDER(AddModifiedEdgeInfo, u"ModifiedEdgeInfo")
HEVKR_SUBLIST_ADDER(AddNurbsCurve, u"NurbsCurve")
HEVKR_SUBLIST_ADDER(AddNurbsSurface, u"NurbsSurface")
HEVKR_SUBLIST_ADDER(AddPointToolParameter, u"PointToolParameter")
HEVKR_SUBLIST_ADDER(AddProgressTask, u"ProgressTask")
HEVKR_SUBLIST_ADDER(AddSmoothingParameter, u"SmoothingParameter")
HEVKR_SUBLIST_ADDER(AddUntrimParameter, u"UntrimParameter")
HEVKR_SUBLIST_ADDER(AddWorkPlaneParameter, u"WorkPlaneParameter")
#undef HEVKR_SUBLIST_ADDER

#define HEVKR_ARRAY_ADDER(Operation, Form, TemplateName)                                                            \
    void HevKrParFactory::Operation(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode) { \
        Form(list, name, TemplateName, persistMode);                                                                \
    }
HEVKR_ARRAY_ADDER(AddAdapterFilletArray, AddSharedPrototypeArray, u"AdapterFilletParameter")
HEVKR_ARRAY_ADDER(AddAdapterSupportArray, AddSharedPrototypeArray, u"AdapterSupportParameter")
HEVKR_ARRAY_ADDER(AddCouplingArray, AddSharedPrototypeArray, u"CouplingParameter")
HEVKR_ARRAY_ADDER(AddCrvMatchingArray, AddSharedPrototypeArray, u"CrvMatchingParameter")
HEVKR_ARRAY_ADDER(AddDisplayListArray, AddSharedPrototypeArray, u"DisplayListParameter")
HEVKR_ARRAY_ADDER(AddFlangeToolArray, AddSharedPrototypeArray, u"FlangeToolParameter")
HEVKR_ARRAY_ADDER(AddHFillEdgeArray, AddSharedPrototypeArray, u"HFillEdgeParameter")
HEVKR_ARRAY_ADDER(AddMatchingArray, AddSharedPrototypeArray, u"MatchingParameter")
HEVKR_ARRAY_ADDER(AddModifiedCellInfoArray, AddPrivatePrototypeArray, u"ModifiedCellInfo")
HEVKR_ARRAY_ADDER(AddModifiedEdgeInfoArray, AddPrivatePrototypeArray, u"ModifiedEdgeInfo")
HEVKR_ARRAY_ADDER(AddNurbsCurveArray, AddPrivatePrototypeArray, u"NurbsCurve")
HEVKR_ARRAY_ADDER(AddNurbsSurfaceArray, AddPrivatePrototypeArray, u"NurbsSurface")
HEVKR_ARRAY_ADDER(AddPointToolArray, AddPrivatePrototypeArray, u"PointToolParameter")
HEVKR_ARRAY_ADDER(AddSmoothingToolArray, AddPrivatePrototypeArray, u"SmoothingTool")
HEVKR_ARRAY_ADDER(AddSplitToolArray, AddPrivatePrototypeArray, u"SplitTool")
HEVKR_ARRAY_ADDER(AddSurfaceCreationToolArray, AddPrivatePrototypeArray, u"SurfaceCreationTool")
HEVKR_ARRAY_ADDER(AddUntrimToolArray, AddPrivatePrototypeArray, u"UntrimTool")
HEVKR_ARRAY_ADDER(AddWorkPlaneArray, AddPrivatePrototypeArray, u"WorkPlaneParameter")
#undef HEVKR_ARRAY_ADDER
