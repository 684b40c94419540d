<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgJoinCurves</name>
    <message>
        <source>Orvane Join Curves</source>
        <translation>Orvane Kurven verbinden</translation>
    </message>
    <message>
        <source>Remove Input</source>
        <translation>Eingabe entfernen</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Kurven</translation>
    </message>
</context>
</TS>
