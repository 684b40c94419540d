<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgCurveCreationCv</name>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Connect Curves</source>
        <translation>Kurven verbinden</translation>
    </message>
    <message>
        <source>Create Lines</source>
        <translation>Linien erzeugen</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>Extrudieren</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
</context>
</TS>
