<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgBoundary</name>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>Spalt</translation>
    </message>
    <message>
        <source>Propagation G0</source>
        <translation>Fortsetzung G0</translation>
    </message>
    <message>
        <source>Propagation G1</source>
        <translation>Fortsetzung G1</translation>
    </message>
    <message>
        <source>Propagation Off</source>
        <translation>Fortsetzung aus</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Referenz</translation>
    </message>
    <message>
        <source>Tolerances</source>
        <translation>Toleranzen</translation>
    </message>
</context>
</TS>
