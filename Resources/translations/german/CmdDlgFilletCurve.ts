<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgFilletCurve</name>
    <message>
        <source>Continuity</source>
        <translation>Stetigkeit</translation>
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
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Trim Curve 1</source>
        <translation>Kurve 1 trimmen</translation>
    </message>
    <message>
        <source>Trim Curve 2</source>
        <translation>Kurve 2 trimmen</translation>
    </message>
</context>
</TS>
