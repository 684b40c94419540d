<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ZorUiQt::ZorContinuityButtons</name>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Tangent</source>
        <translation>Tangente</translation>
    </message>
    <message>
        <source>Curvature</source>
        <translation>Krümmung</translation>
    </message>
    <message>
        <source>G3</source>
        <translation>G3</translation>
    </message>
</context>
<context>
    <name>ZorUiQt::ZorResetButton</name>
    <message>
        <source>Reset %1</source>
        <translation>%1 zurücksetzen</translation>
    </message>
    <message>
        <source>%1 not changed</source>
        <translation>%1 nicht geändert</translation>
    </message>
</context>
<context>
    <name>ZorUiQt::ZorToleranceFrame</name>
    <message>
        <source>Tolerances</source>
        <translation>Toleranzen</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>Spalt</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Curvature</source>
        <translation>Krümmung</translation>
    </message>
    <message>
        <source>G3</source>
        <translation>G3</translation>
    </message>
    <message>
        <source>Min. Radius</source>
        <translation>Min. Radius</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Abweichung</translation>
    </message>
    <message>
        <source>Min. Distance</source>
        <translation>Min. Abstand</translation>
    </message>
    <message>
        <source>Max. Distance</source>
        <translation>Max. Abstand</translation>
    </message>
</context>
<context>
    <name>GeoSelQtModel</name>
    <message>
        <source>Components</source>
        <translation>Komponenten</translation>
    </message>
    <message>
        <source>Current Plane</source>
        <translation>Aktuelle Ebene</translation>
    </message>
    <message>
        <source>Model X</source>
        <translation>Modell X</translation>
    </message>
    <message>
        <source>Model Y</source>
        <translation>Modell Y</translation>
    </message>
    <message>
        <source>Model Z</source>
        <translation>Modell Z</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>uninitialized</source>
        <translation>nicht belegt</translation>
    </message>
</context>
<context>
    <name>SelInfoQtModel</name>
    <message>
        <source>Implicit</source>
        <translation>Implizit</translation>
    </message>
    <message>
        <source>Implicit Plane</source>
        <translation>Implizite Ebene</translation>
    </message>
    <message>
        <source>No Selection</source>
        <translation>Keine Auswahl</translation>
    </message>
    <message>
        <source>uninitialized</source>
        <translation>nicht belegt</translation>
    </message>
</context>
</TS>
