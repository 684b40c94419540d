<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgExtrapolation</name>
    <message>
        <source>Approx</source>
        <translation>Approx.</translation>
    </message>
    <message>
        <source>Exact</source>
        <translation>Exakt</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Symmetry</source>
        <translation>Symmetrie</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>U Min/Max</source>
        <translation>U Min./Max.</translation>
    </message>
    <message>
        <source>V Min/Max</source>
        <translation>V Min./Max.</translation>
    </message>
    <message>
        <source>× parameter range; 1 = no extension</source>
        <translation>× Parameterbereich; 1 = keine Verlängerung</translation>
    </message>
</context>
</TS>
