<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he_IL">
<context>
    <name>Fixture</name>
    <message>
        <source>kept %1 and<byte value="xd"/>break</source>
        <translation>נשמר %1 ו<byte value="xd"/>שבירה</translation>
    </message>
    <message>
        <source>lost placeholder %1</source>
        <translation>מציין אבד</translation>
    </message>
    <message>
        <source>added break</source>
        <translation>שבירה<byte value="xd"/>נוספה</translation>
    </message>
    <message>
        <source>unfinished %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
