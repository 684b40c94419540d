<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgBlendCurve</name>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Basis</translation>
    </message>
    <message>
        <source>Continuity 1</source>
        <translation>Stetigkeit 1</translation>
    </message>
    <message>
        <source>Continuity 2</source>
        <translation>Stetigkeit 2</translation>
    </message>
    <message>
        <source>Continuity on Curve 1</source>
        <translation>Stetigkeit an Kurve 1</translation>
    </message>
    <message>
        <source>Continuity on Curve 2</source>
        <translation>Stetigkeit an Kurve 2</translation>
    </message>
    <message>
        <source>Curve 1</source>
        <translation>Kurve 1</translation>
    </message>
    <message>
        <source>Curve 2</source>
        <translation>Kurve 2</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Individual Continuities</source>
        <translation>Einzelne Stetigkeiten</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Overcrowning</source>
        <translation>Überbombieren</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Tension 1</source>
        <translation>Spannung 1</translation>
    </message>
    <message>
        <source>Tension 2</source>
        <translation>Spannung 2</translation>
    </message>
    <message>
        <source>Trim Curve 1</source>
        <translation>Kurve 1 trimmen</translation>
    </message>
    <message>
        <source>Trim Curve 2</source>
        <translation>Kurve 2 trimmen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
</TS>
